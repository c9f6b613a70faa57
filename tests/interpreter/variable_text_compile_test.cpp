// The text form of the variable operation compiles what it adds: codes in the added text are expanded and
// formatted, the text already in the target is kept as it is.

#include <gtest/gtest.h>

#include "interpreter/interpreter_harness.h"

namespace {

using test::Command;
using test::Program;

class VariableTextCompileTest : public test::InterpreterTest {};

TEST_F(VariableTextCompileTest, TheAddedTextIsCompiled) {
  gVariables.SetValue(2000001, 7);
  gVariables.SetString(3000000, "kept \\v[1] ");
  gVariables.SetString(3000001, "\\v[1]\\E\\\\");
  RunMain(Program({Command({121, 3000000, 3000001, 0, 1 << 8})}));
  EXPECT_EQ(gVariables.GetString(3000000), "kept \\v[1] 7\x01\x02\x05\x01\x02\x01");
  EXPECT_TRUE(TakeReports().empty());
}

}  // namespace
