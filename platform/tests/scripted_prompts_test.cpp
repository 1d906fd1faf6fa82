#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/fakes/scripted_prompts.h"

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using platform::fakes::ScriptedPrompts;

TEST(ScriptedPrompts, AnswersInOrderAndRecordsQuestions) {
    ScriptedPrompts prompts;
    prompts.expectMessage(MsgResult::Yes);
    prompts.expectInput(QString("4711"));
    prompts.expectSaveFile("/tmp/out.sps");
    prompts.expectInput(std::nullopt);
    EXPECT_EQ(prompts.message("Save?", "T", MsgButtons::YesNo, MsgIcon::Question), MsgResult::Yes);
    EXPECT_EQ(prompts.input("Port", "T", ""), QString("4711"));
    EXPECT_EQ(prompts.saveFileName("Save as", "", ""), "/tmp/out.sps");
    EXPECT_EQ(prompts.input("Again", "T", ""), std::nullopt);
    EXPECT_TRUE(prompts.allAnswered());
    // messages() holds the text of message boxes only, while asked() counts all four questions
    // whatever their kind.
    EXPECT_EQ(prompts.messages(), QStringList{"Save?"});
    EXPECT_EQ(prompts.asked().size(), 4);
}

TEST(ScriptedPrompts, QuestionOfAnotherKindIsUnexpectedAndGetsACancel) {
    ScriptedPrompts prompts;
    QStringList unexpected;
    // Replacing the handler takes the place of the default test failure, so the mismatches can be
    // collected here.
    prompts.onUnexpected = [&](const ScriptedPrompts::Asked& a) { unexpected << a.kind + ":" + a.text; };
    prompts.expectOpenFile("/tmp/in.sps");
    EXPECT_EQ(prompts.message("Overwrite?", "", MsgButtons::YesNo, MsgIcon::None), MsgResult::Cancel);
    EXPECT_EQ(prompts.color(Qt::red, "Colour"), std::nullopt);
    EXPECT_EQ(prompts.openFileName("Open", "", ""), "/tmp/in.sps");  // still queued
    // The queue is empty by now, so this is unexpected too; a cancelled folder choice is an empty
    // string, not nullopt.
    EXPECT_EQ(prompts.existingDirectory("Folder", ""), "");
    EXPECT_EQ(unexpected, (QStringList{"message:Overwrite?", "color:Colour", "folder:Folder"}));
}

TEST(ScriptedPrompts, UnexpectedQuestionFailsTheTestByDefault) {
    ScriptedPrompts prompts;
    EXPECT_NONFATAL_FAILURE(prompts.message("Surprise", "", MsgButtons::Ok, MsgIcon::None),
                            "Unexpected message prompt: \"Surprise\"");
}

}  // namespace
