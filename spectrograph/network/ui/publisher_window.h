#pragma once
// The publisher link's parts of the main window: the server list List1 and the entries
// "Make P&ublic" and "Show Publisher".

#include "spectrograph/network/publisher_link.h"

class QAction;
class QListWidget;

namespace spectrograph::network {

class ListPublisherWindow final : public PublisherWindow {
public:
    ListPublisherWindow(QListWidget* list, QAction* makePublic, QAction* showPublisher);

    void setServerRows(const QStringList& rows, const QStringList& tips) override;
    int selectedServerRow() const override;
    void setMakePublic(bool checked) override;
    void enableMakePublic() override;
    void setShowPublisher(bool checked) override;

private:
    QListWidget* m_list;
    QAction* m_makePublic;
    QAction* m_showPublisher;
};

}  // namespace spectrograph::network
