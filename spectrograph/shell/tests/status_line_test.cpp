// The window's status line while a chart annotation waits for the planner's answer.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "spectrograph/display/annotations.h"
#include "spectrograph/shell/tests/form_window.h"
#include "spectrograph/state/information_stream.h"

namespace spectrograph::shell::testing {
namespace {

// A connected planner that answers at once; what happens elsewhere while the wait looks for the
// answer happens once, then.
class AnsweringPlanner final : public state::InformationStream {
public:
    bool jisConnected() const override { return true; }
    void closeJis() override {}
    void connectJisAsync(std::function<void()>) override {}
    void ConnectToJISstream() override {}
    // Whatever is written, the full answer is stored before this returns, so a wait that follows a
    // write needs no event loop or timer.
    void writeJis(const QByteArray&) override { reply = QStringLiteral("CML3 = 12\r\n"); }
    QString JISreply() const override {
        // The exchange empties the hook before it is called, so it runs on the first read only,
        // even if it reads the reply itself; the caller gets the answer after it has run.
        if (auto meanwhile = std::exchange(whileWaiting, {}))
            meanwhile();
        return reply;
    }
    void clearJISreply() override { reply.clear(); }
    QString reply;
    // Mutable because the const JISreply() empties it.
    mutable std::function<void()> whileWaiting;
};

TEST(StatusLine, TheAskingTextGoesWhenTheAnswerComesUnlessAnotherMessageCameMeanwhile) {
    // Each case gets its own window and planner, so no status text or used-up hook carries over.
    for (const bool another : {false, true}) {
        Window w;
        w.setUp(50, QStringLiteral("20"), QStringLiteral("30"));
        AnsweringPlanner planner;
        QStringList shownWhileWaiting;
        planner.whileWaiting = [&] {
            shownWhileWaiting << w.form.status();
            if (another)
                w.core.sessionLog().setStatusText(QStringLiteral("Stalled - restarting"));
        };
        display::Annotations annotations{display::AnnotationServices{
            w.run, w.options, w.settings, w.prompts, w.uiWait, planner, [&w] { return &w.core.waterfall(); },
            [] { return nullptr; }, w.core.sessionLog(), [] { return QString(); }, [] { return QString(); },
            [](double) {}, [] {}}};
        annotations.mnuAnnotate_Click();

        // An empty list here would mean the reply was never read, a second entry that the hook ran
        // twice.
        EXPECT_EQ(shownWhileWaiting, QStringList{QStringLiteral("Getting Dorvane data....")}) << another;
        // Clearing the status regardless would fail the second case, never clearing it the first.
        EXPECT_EQ(w.form.status(), another ? QStringLiteral("Stalled - restarting") : QString()) << another;
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
