/*
 * Forwards the information stream calls to the reader given to setReader, so callers can hold this
 * object before a reader exists. Without one, queries answer false or an empty text and actions do
 * nothing; connectJisAsync then drops its callback uncalled. bannerText formats the reader's
 * current reply through FormatJIS.
 */
#include "spectrograph/network/jis_peer.h"

#include "spectrograph/network/jis_reader.h"

namespace spectrograph::network {

bool JisPeer::jisConnected() const {
    return m_reader && m_reader->jisConnected();
}

void JisPeer::closeJis() {
    if (m_reader)
        m_reader->closeJis();
}

void JisPeer::ConnectToJISstream() {
    if (m_reader)
        m_reader->ConnectToJISstream();
}

void JisPeer::connectJisAsync(std::function<void()> onConnected) {
    if (m_reader)
        m_reader->connectJisAsync(std::move(onConnected));
}

void JisPeer::writeJis(const QByteArray& request) {
    if (m_reader)
        m_reader->writeJis(request);
}

QString JisPeer::JISreply() const {
    return m_reader ? m_reader->JISreply() : QString();
}

void JisPeer::clearJISreply() {
    if (m_reader)
        m_reader->clearJISreply();
}

QString JisPeer::bannerText(const QString& jisRequest) const {
    return m_reader ? FormatJIS(m_reader->JISreply(), jisRequest) : QString();
}

}  // namespace spectrograph::network
