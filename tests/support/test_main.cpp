// Shared main() of every test executable: an offscreen QApplication, the C locale, and a
// fresh temporary HOME with its XDG folders for each test; unexpected scripted prompts fail the test;
// on CI (CI=true) a skip not marked as by design fails the run.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>

#include "tests/support/prompt_hook.h"
#include "tests/support/skip_policy.h"

namespace {

class TempHomeListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/suite-home-XXXXXX"));
        const QByteArray home = QFile::encodeName(m_dir->path());
        setenv("HOME", home.constData(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
        setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").constData(), 1);
        QDir(m_dir->path()).mkpath(QStringLiteral(".config"));
        QDir(m_dir->path()).mkpath(QStringLiteral(".local/share"));
        QDir(m_dir->path()).mkpath(QStringLiteral("Documents"));
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "UTC");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::UnitTest::GetInstance()->listeners().Append(new TempHomeListener);
    support::installPromptFailureHook();
    if (!support::onCi())
        return RUN_ALL_TESTS();
    support::installSkipPolicy(::testing::UnitTest::GetInstance()->listeners());
    const int result = RUN_ALL_TESTS();
    return support::failedSkips() > 0 ? 1 : result;
}
