#pragma once
// The frequency boxes of the main window (txtLowF, txtHiF): the texts in MHz as the observer typed
// them or the program set them, and the band they give. The form shows each change and gives the
// user's typing back; logic reads the band here, never from the boxes.

#include <QString>

#include <functional>
#include <utility>

namespace spectrograph::state {

struct BandTexts {
    QString low = QStringLiteral("20");
    QString high = QStringLiteral("30");

    bool operator==(const BandTexts&) const = default;
};

class BandBoxes {
public:
    BandBoxes() = default;
    // A copy (a probe of the run state) takes the texts, not the form's binding.
    BandBoxes(const BandBoxes& other) : m_texts(other.m_texts) {}
    BandBoxes& operator=(const BandBoxes& other) {
        setLowText(other.m_texts.low);
        setHighText(other.m_texts.high);
        return *this;
    }

    const BandTexts& texts() const { return m_texts; }
    const QString& lowText() const { return m_texts.low; }
    const QString& highText() const { return m_texts.high; }

    void setLowText(const QString& text) { change(&BandTexts::low, text); }
    void setHighText(const QString& text) { change(&BandTexts::high, text); }

    // A box's text in Hz: MHz with "," read as "."; a text that starts with no number gives 0.
    static double hzOf(const QString& text);
    double lowHz() const { return hzOf(m_texts.low); }
    double highHz() const { return hzOf(m_texts.high); }

    // Called with the texts after every change; one listener, the form's binding.
    void setListener(std::function<void(const BandTexts&)> listener) { m_listener = std::move(listener); }

private:
    void change(QString BandTexts::*box, const QString& text) {
        if (m_texts.*box == text)
            return;
        m_texts.*box = text;
        if (m_listener)
            m_listener(m_texts);
    }

    BandTexts m_texts;
    std::function<void(const BandTexts&)> m_listener;
};

}  // namespace spectrograph::state
