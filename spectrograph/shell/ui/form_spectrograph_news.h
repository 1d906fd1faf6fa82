#pragma once
// "Fenlowe Zidizedaduve News": the news text, the start-up check box and the installer hint.
// A double click selects the blank-delimited text under the pointer and follows it.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace spectrograph::shell {

class NewsCheck;

class FormSpectrographNews : public QDialog {
    Q_OBJECT
public:
    FormSpectrographNews(NewsCheck& news, const QString& text, bool fromDisk, QWidget* parent = nullptr);

    QPlainTextEdit* Text1 = nullptr;
    QCheckBox* chkAuto = nullptr;
    QLabel* Label1 = nullptr;

    // The double-click handler of Text1 for the selection it made.
    void Text1DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectWordAt(const QPoint& viewportPos);

    NewsCheck& m_news;
};

}  // namespace spectrograph::shell
