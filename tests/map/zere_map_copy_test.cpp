// The live map is a value: a copy of it (a snapshot) holds its own parallel common events with their own
// interpreters and call chains.

#include <gtest/gtest.h>

#include <memory>

#include "interpreter/call_chain.h"
#include "interpreter/parallel_event_entry.h"
#include "map/zere_map.h"

namespace {

std::unique_ptr<Zere_Map> MapWithParallelEvents() {
  auto map = std::make_unique<Zere_Map>();
  map->mapId = 4;
  map->parallelCommonEvents.resize(3);
  map->parallelCommonEvents[0].commonEventIndex = 2;
  Zere_Interpreter& running = HoldNewInterpreter(map->parallelCommonEvents[0].interpreter);
  running.isParallel = 1;
  running.commonEventId = 2;
  running.line = 6;
  running.children.emplace_back().commonEventId = 8;  // a call in progress
  map->parallelCommonEvents[1].commonEventIndex = 5;  // holds no interpreter
  map->parallelCommonEvents[2].commonEventIndex = 7;
  HoldNewInterpreter(map->parallelCommonEvents[2].interpreter).commonEventId = 7;
  return map;
}

TEST(ZereMapCopyTest, SnapshotHoldsItsOwnParallelInterpreters) {
  auto live = MapWithParallelEvents();
  Zere_Map snapshot;
  snapshot = *live;

  // Changing the live map afterwards leaves the snapshot as it was.
  live->parallelCommonEvents[0].interpreter->line = 40;
  live->parallelCommonEvents[0].interpreter->children.clear();
  HoldNewInterpreter(live->parallelCommonEvents[1].interpreter);
  live->parallelCommonEvents.pop_back();
  live.reset();

  ASSERT_EQ(snapshot.parallelCommonEvents.size(), 3u);
  const ParallelEventEntry& first = snapshot.parallelCommonEvents[0];
  ASSERT_TRUE(first.interpreter);
  EXPECT_EQ(first.commonEventIndex, 2);
  EXPECT_EQ(first.interpreter->line, 6);
  EXPECT_EQ(first.interpreter->isParallel, 1);
  ASSERT_EQ(first.interpreter->children.size(), 1u);
  EXPECT_EQ(FindCaller(*first.interpreter, &first.interpreter->children[0]), &*first.interpreter);
  EXPECT_FALSE(snapshot.parallelCommonEvents[1].interpreter) << "an empty entry stays empty";
  ASSERT_TRUE(snapshot.parallelCommonEvents[2].interpreter);
  EXPECT_EQ(snapshot.parallelCommonEvents[2].interpreter->commonEventId, 7);
}

TEST(ZereMapCopyTest, FreshMapAssignedOverALiveOneDropsItsInterpreters) {
  Zere_Map map = *MapWithParallelEvents();
  Zere_Map copy(map);
  map = Zere_Map();  // what a title restart does
  EXPECT_TRUE(map.parallelCommonEvents.empty());
  EXPECT_EQ(copy.parallelCommonEvents.size(), 3u) << "the copy keeps its own entries";
  EXPECT_EQ(copy.parallelCommonEvents[0].interpreter->children.at(0).commonEventId, 8);
}

}  // namespace
