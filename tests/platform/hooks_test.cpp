/*
 * Tests the fakes that take the place of the platform's hooks while they are in scope. A platform
 * call made in that time reaches the fake, which records it, throws or answers from a script. The
 * hooks are global, so a fake must put back what it found or it would affect later tests.
 */
#include <gtest/gtest.h>

#include "platform/hooks.h"
#include "support/fake_hooks.h"

namespace {

TEST(HooksTest, MessageBoxesAreRecordedAndAnswered) {
  test::MessageBoxRecorder boxes(platform::MB_ANSWER_NO);
  EXPECT_EQ(platform::ShowMessageBox("Title", "Text", platform::MB_KIND_YES_NO), platform::MB_ANSWER_NO);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].title, "Title");
  EXPECT_EQ(boxes.Boxes()[0].text, "Text");
  EXPECT_EQ(boxes.Boxes()[0].kind, platform::MB_KIND_YES_NO);
}

TEST(HooksTest, ExitTrapTurnsTheExitIntoAnException) {
  test::ExitTrap trap;
  try {
    platform::ExitProcess(3);
    FAIL() << "ExitProcess returned";
  } catch (const test::ProcessExit& e) {
    EXPECT_EQ(e.code, 3);
  }
}

TEST(HooksTest, ScriptedModalWaitFollowsItsScriptThenEnds) {
  test::ScriptedModalWait wait({0, 0, -1});
  auto pass = platform::GetHooks().modalWaitPass;
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass(), 0);
  EXPECT_EQ(pass(), 0);
  EXPECT_EQ(pass(), -1);
  // The script holds three answers; once it is used up a pass returns 1, and that pass is counted
  // too, which makes four.
  EXPECT_EQ(pass(), 1);
  EXPECT_EQ(wait.Passes(), 4);
}

TEST(HooksTest, FakesRestoreThePreviousHooks) {
  {
    test::MessageBoxRecorder boxes;
    test::ExitTrap trap;
  }
  // No hook was set before the inner scope, so restoring means null again.
  EXPECT_EQ(platform::GetHooks().messageBox, nullptr);
  EXPECT_EQ(platform::GetHooks().exitProcess, nullptr);
}

}  // namespace
