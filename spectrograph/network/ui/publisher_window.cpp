/*
 * Carries out the publisher link's requests on a list and two actions that it does not own, and
 * which must be non-null and outlive it.
 */
#include "spectrograph/network/ui/publisher_window.h"

#include <QAction>
#include <QListWidget>

namespace spectrograph::network {

ListPublisherWindow::ListPublisherWindow(QListWidget* list, QAction* makePublic, QAction* showPublisher)
    : m_list(list), m_makePublic(makePublic), m_showPublisher(showPublisher) {}

void ListPublisherWindow::setServerRows(const QStringList& rows, const QStringList& tips) {
    m_list->clear();
    m_list->setToolTip(rows.isEmpty() ? QString() : QStringLiteral("Select a Server for Connection"));
    m_list->addItems(rows);
    // Rows without a matching tip get none: with three rows and two tips, the third stays bare.
    for (int i = 0; i < rows.size() && i < tips.size(); ++i)
        m_list->item(i)->setToolTip(tips.at(i));
    // An empty list is cleared but not hidden.
    if (!rows.isEmpty()) {
        m_list->show();
        m_list->raise();
    }
}

// Gives -1 when no row is current.
int ListPublisherWindow::selectedServerRow() const {
    return m_list->currentRow();
}

void ListPublisherWindow::setMakePublic(bool checked) {
    m_makePublic->setChecked(checked);
}

void ListPublisherWindow::enableMakePublic() {
    m_makePublic->setEnabled(true);
}

void ListPublisherWindow::setShowPublisher(bool checked) {
    m_showPublisher->setChecked(checked);
}

}  // namespace spectrograph::network
