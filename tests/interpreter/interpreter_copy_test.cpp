// Interpreters hold their calls by value and find callers through the outermost interpreter, so a copy of a
// chain (a snapshot's system state, a compacted child list) is whole and independent of its source.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "interpreter/call_chain.h"
#include "interpreter/zere_interpreter.h"

namespace {

// Outermost map event 5 at line 13, calling common event 30 at line 4, calling common event 31 at line 7.
std::unique_ptr<Zere_Interpreter> MakeChain() {
  auto outer = std::make_unique<Zere_Interpreter>();
  outer->eventId = 5;
  outer->line = 13;
  outer->textInputBase = "typed";
  outer->loopIds = {2, 4};
  outer->children.resize(1);
  Zere_Interpreter& middle = outer->children[0];
  middle.commonEventId = 30;
  middle.depth = 1;
  middle.line = 4;
  middle.branchSlots[60] = 3;
  middle.children.resize(1);
  Zere_Interpreter& inner = middle.children[0];
  inner.commonEventId = 31;
  inner.depth = 2;
  inner.line = 7;
  return outer;
}

TEST(CallChainTest, LevelsAndCallersAreFoundFromTheOutermostInterpreter) {
  const auto outer = MakeChain();
  const Zere_Interpreter& middle = outer->children[0];
  const Zere_Interpreter& inner = middle.children[0];
  const Zere_Interpreter stranger;
  const struct {
    const char* name;
    const Zere_Interpreter* callee;
    int level;
    const Zere_Interpreter* caller;
  } cases[] = {
      {"outermost", outer.get(), 0, nullptr}, {"first call", &middle, 1, outer.get()},
      {"second call", &inner, 2, &middle},    {"outside the chain", &stranger, -1, nullptr},
      {"null", nullptr, -1, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallLevelOf(*outer, c.callee), c.level) << c.name;
    EXPECT_EQ(FindCaller(*outer, c.callee), c.caller) << c.name;
    if (c.level >= 0) {
      EXPECT_EQ(CallAt(*outer, c.level), c.callee) << c.name;
    }
  }
  EXPECT_EQ(CallAt(*outer, 3), nullptr) << "beyond the innermost call";
  EXPECT_EQ(CallAt(*outer, -1), nullptr);
}

TEST(InterpreterCopyTest, CopyIsAWholeChainIndependentOfItsSource) {
  auto source = MakeChain();
  Zere_Interpreter copy(*source);
  Zere_Interpreter assigned;
  assigned.children.resize(3);  // assignment replaces the children it had
  assigned = *source;
  source.reset();  // a copy must not refer into its freed source (ASan)

  for (const Zere_Interpreter* c : {&copy, &assigned}) {
    ASSERT_EQ(c->children.size(), 1u);
    const Zere_Interpreter& middle = c->children[0];
    ASSERT_EQ(middle.children.size(), 1u);
    const Zere_Interpreter& inner = middle.children[0];
    EXPECT_EQ(c->eventId, 5);
    EXPECT_EQ(c->textInputBase, "typed");
    EXPECT_EQ(c->loopIds, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(middle.commonEventId, 30);
    EXPECT_EQ(middle.branchSlots[60], 3);
    EXPECT_EQ(inner.commonEventId, 31);
    EXPECT_EQ(FindCaller(*c, &inner), &middle) << "the caller is the copy's own";
    EXPECT_EQ(FindCaller(*c, &middle), c);
  }
  copy.children[0].children[0].line = 99;
  EXPECT_EQ(assigned.children[0].children[0].line, 7) << "copies share no children";
}

TEST(InterpreterCopyTest, MovedChainKeepsItsCallsAndCallers) {
  auto source = MakeChain();
  std::vector<Zere_Interpreter> list;
  list.push_back(std::move(*source));
  list.resize(8);  // the list grows and moves its interpreters
  source.reset();
  const Zere_Interpreter& moved = list[0];
  ASSERT_EQ(CallLevelOf(moved, &moved.children.at(0).children.at(0)), 2);
  EXPECT_EQ(FindCaller(moved, &moved.children[0].children[0])->commonEventId, 30);
}

}  // namespace
