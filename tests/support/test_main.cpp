// The test programs' main: GoogleTest's own, answering -h as --help.

#include <gtest/gtest.h>

#include "support/help_words.h"

int main(int argc, char** argv) {
  test::TakeHelpWords(argc, argv, "[GoogleTest flags below]",
                      "Runs this program's tests (all without flags).");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
