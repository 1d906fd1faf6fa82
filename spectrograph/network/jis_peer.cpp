#include "spectrograph/network/jis_peer.h"

#include "spectrograph/network/jis_reader.h"

namespace spectrograph::network {

bool JisPeer::jisConnected() const {
    return m_reader && m_reader->jisConnected();
}

void JisPeer::ConnectToJISstream() {
    if (m_reader)
        m_reader->ConnectToJISstream();
}

void JisPeer::writeJis(const QByteArray& request) {
    if (m_reader)
        m_reader->writeJis(request);
}

QString JisPeer::JISreply() const {
    return m_reader ? m_reader->JISText() : QString();
}

void JisPeer::clearJISreply() {
    if (m_reader)
        m_reader->clearJISText();
}

QString JisPeer::bannerText(const QString& jisRequest) const {
    return m_reader ? FormatJIS(m_reader->JISText(), jisRequest) : QString();
}

}  // namespace spectrograph::network
