/*
 * Builds two fixed-size dialogs that destroy themselves when closed. They must therefore be
 * created with new, and no plain pointer to them or their widgets may be used after closing.
 */
#include "spectrograph/shell/ui/form_about.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace spectrograph::shell {

// Numbers are written without padding, so 1, 4 and 12 give 1.4.12 after the two spaces.
QString FormAbout::versionText(int major, int minor, int revision) {
    return QStringLiteral("Version:  %1.%2.%3").arg(major).arg(minor).arg(revision);
}

FormAbout::FormAbout(int major, int minor, int revision, QString homePage,
                     std::function<void(const QString&)> openUrl, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About Fenlowe Zidizedaduve"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* version = new QLabel(versionText(major, minor, revision), this);
    version->setObjectName(QStringLiteral("LBLVersion"));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    auto* url = new QLabel(homePage, this);
    url->setObjectName(QStringLiteral("LBLURL"));
    url->setAlignment(Qt::AlignCenter);
    url->setStyleSheet(QStringLiteral("color: blue;"));
    url->setCursor(Qt::PointingHandCursor);
    url->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(version);
    layout->addWidget(url);
    layout->addWidget(ok);
    // The label opens the home page when clicked.
    connect(url, &QLabel::linkActivated, this, [openUrl, homePage](const QString&) {
        if (openUrl)
            openUrl(homePage);
    });
    // Replaces the plain text set above with a link. Escaping keeps characters such as an
    // ampersand from being read as markup; one arg() call fills both places.
    url->setText(QStringLiteral("<a href=\"%1\" style=\"color: blue; text-decoration: none;\">%1</a>")
                     .arg(homePage.toHtmlEscaped()));
    // Overrides the earlier NoTextInteraction; without it the label would never emit
    // linkActivated.
    url->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    resize(312, 208);
}

// Opens with an empty, editable box; the caller supplies the text through txt().
FormMsg::FormMsg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FormMsg"));
    setWindowTitle(QStringLiteral("    Fenlowe Zidizedaduve Message"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_txt = new QPlainTextEdit(this);
    m_txt->setObjectName(QStringLiteral("txt"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(m_txt);
    layout->addWidget(ok);
    resize(312, 143);
}

}  // namespace spectrograph::shell
