#pragma once
// The planner's information server as the annotations reach it. The reader comes later than the
// annotations (it reports to them), so it is set once it exists; until then the server is absent.

#include <QByteArray>
#include <QString>

#include "spectrograph/state/information_stream.h"

namespace spectrograph::network {

class JisReader;

class JisPeer final : public state::InformationStream {
public:
    void setReader(JisReader* reader) { m_reader = reader; }

    bool jisConnected() const override;
    void closeJis() override;
    void ConnectToJISstream() override;
    void connectJisAsync(std::function<void()> onConnected) override;
    void writeJis(const QByteArray& request) override;
    QString JISreply() const override;
    void clearJISreply() override;

    // The last answer in its banner form (the token "<JIS>"); empty without a reader.
    QString bannerText(const QString& jisRequest) const;

private:
    JisReader* m_reader = nullptr;
};

}  // namespace spectrograph::network
