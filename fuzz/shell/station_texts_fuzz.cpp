// Texts from outside the program that the station windows read: the news text fetched from the
// news server (its version, issue date and the addresses in it), the antenna list file and the
// observatory name that names the observer file.

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

#include "spectrograph/shell/identity.h"
#include "spectrograph/shell/news.h"
#include "spectrograph/state/shell_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromLatin1(bytes);
    using namespace spectrograph::shell;

    (void)compareNewsVersion(text, ProgramVersion{1, 2, 3});
    if (newsIssueDate(text).size() > 10)
        __builtin_trap();
    const QString host = QStringLiteral("news.example.org");
    for (const QString& word : text.split(u' ')) {
        const NewsLink link = classifyNewsSelection(word, host);
        if (link.kind == NewsLink::Kind::Installer && QUrl(link.address).host() != host)
            __builtin_trap();
    }

    for (const QString& entry : readAntennaList(bytes))
        if (entry.isEmpty() || entry.contains(u'\n') || entry.contains(u'\r'))
            __builtin_trap();

    const QString file = observerFileName(text);
    if (file.contains(u'/') || file.contains(u'\\') || file.startsWith(u'.') || !file.endsWith(u".obs"))
        __builtin_trap();
    spectrograph::state::ShellOptions identity;
    identity.ObservatoryName = text;
    identity.Observer = text;
    const QByteArray observer = observerFileBytes(identity);
    if (!observer.startsWith("<observer>") || !observer.endsWith("<email> </email>\r\n"))
        __builtin_trap();
    return 0;
}
