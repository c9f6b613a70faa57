// The test programs' main: GoogleTest's own, answering -h as --help, with the game-wide objects made as
// every main of the project makes them.

#include <gtest/gtest.h>

#include "platform/made_in_main.h"
#include "support/help_words.h"

int main(int argc, char** argv) {
  test::TakeHelpWords(argc, argv, "[GoogleTest flags below]",
                      "Runs this program's tests (all without flags).");
  testing::InitGoogleTest(&argc, argv);
  platform::MakeGameWideObjects();
  return RUN_ALL_TESTS();
}
