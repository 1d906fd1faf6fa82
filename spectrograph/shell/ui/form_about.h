#pragma once
// FormAbout ("About Fenlowe Zidizedaduve") and FormMsg (a text window with OK).

#include <QDialog>

#include <functional>

class QPlainTextEdit;

namespace spectrograph::shell {

class FormAbout : public QDialog {
    Q_OBJECT
public:
    // openUrl opens the home page when its label is clicked.
    FormAbout(int major, int minor, int revision, QString homePage,
              std::function<void(const QString&)> openUrl, QWidget* parent = nullptr);
    // "Version:  1.4.7" ("##" "." "#0" "." "#0").
    static QString versionText(int major, int minor, int revision);
};

class FormMsg : public QDialog {
    Q_OBJECT
public:
    explicit FormMsg(QWidget* parent = nullptr);
    QPlainTextEdit* txt() const { return m_txt; }

private:
    QPlainTextEdit* m_txt = nullptr;
};

}  // namespace spectrograph::shell
