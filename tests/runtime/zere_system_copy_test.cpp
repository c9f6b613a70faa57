// A copy of the system state (a save's snapshot) holds its own main interpreter with its own chain of calls.

#include <gtest/gtest.h>

#include <memory>

#include "interpreter/call_chain.h"
#include "interpreter/main_interpreter.h"
#include "state/zere_system.h"
#include "system_fixtures.h"

namespace {

// The chain is built on the live record, copied in two ways, and then taken away before either
// copy is looked at.
TEST(ZereSystemCopyTest, SnapshotHoldsItsOwnMainInterpreterChain) {
  auto live = std::make_unique<Zere_System>(test::DistinctSystemRecord());
  Zere_Interpreter& liveMain = MainInterpreterOf(*live);
  liveMain.eventId = 4;
  liveMain.line = 9;
  Zere_Interpreter& call = liveMain.children.emplace_back();
  call.commonEventId = 12;
  // The chain is now two calls deep: the main interpreter holds a call of common event 12, which
  // holds one of 13.
  call.children.emplace_back().commonEventId = 13;

  Zere_System copied(*live);
  // Assignment to an existing record is checked beside the copy constructor, as either could share
  // the chain by mistake.
  Zere_System assigned;
  assigned = *live;
  // Ending the calls and destroying the record before the checks keeps a copy from leaning on the
  // live chain.
  liveMain.children.clear();  // the live event's calls end
  live.reset();

  for (const Zere_System* s : {&copied, &assigned}) {
    ASSERT_NE(s->mainInterpreter.Get(), nullptr);
    const Zere_Interpreter& main = *s->mainInterpreter.Get();
    EXPECT_EQ(main.eventId, 4);
    EXPECT_EQ(main.line, 9);
    const Zere_Interpreter* inner = CallAt(main, 2);
    ASSERT_NE(inner, nullptr) << "both calls are copied";
    EXPECT_EQ(inner->commonEventId, 13);
    EXPECT_EQ(FindCaller(main, inner), &main.children[0]) << "the caller lies in the same copy";
    EXPECT_EQ(FindCaller(main, inner)->commonEventId, 12);
  }
  EXPECT_NE(&copied.mainInterpreter.Get()->children[0], &assigned.mainInterpreter.Get()->children[0]);
}

}  // namespace
