// The index of map events that the step tests use: it answers as a scan of every event would while events
// walk, jump, shift by pixels, cross the seams of a looping map, park off the map and are replaced whole.

#include <gtest/gtest.h>

#include "map/event_index.h"
#include "map/zere_player.h"
#include "state/random.h"
#include "small_map.h"

namespace {

class EventIndexTest : public test::MapTest {};

// A new list of events assigned whole, as a load does.
void Populate(int32_t count) {
  std::vector<Zere_Event> events(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Zere_Event& e = events[size_t(i)];
    e.id = i;
    if (i % 3 != 0) e.SetGraphic("npc.png");  // every third event is invisible
    e.collisionUp = i % 4 == 0;
    e.MoveTo(NextRandom(RANDOM_NEXT, 0) % 12, NextRandom(RANDOM_NEXT, 0) % 10, 0);
  }
  gMap.events = std::move(events);
}

// Every kind of position change on a small crowded map; the fixture counts any disagreement between the
// index and a full scan (every step test is answered both ways while the check is on).
TEST_F(EventIndexTest, AgreesWithAFullScanThroughEveryKindOfMove) {
  for (bool loops : {false, true}) {
    test::MakeSmallMap(12, 10, loops, loops);
    NextRandom(RANDOM_SET, 99);
    Populate(40);
    gPlayer.MoveTo(6, 6, 1);
    int32_t blocked = 0;
    for (int frame = 0; frame < 400; ++frame) {
      for (size_t i = 0; i < gMap.events.size(); ++i) {
        Zere_Event& e = gMap.events[i];
        const int32_t r = NextRandom(RANDOM_NEXT, 0) % 40;
        const int32_t x = e.x;
        if (r == 0) e.Jump(r % 3 - 1, 2);
        if (r == 1) e.ShiftPixels(13, -7);
        if (r == 2) e.MoveTo(-7, 3, 1);  // parked off the map
        if (r >= 3 && !e.IsMoving()) e.MoveInDirection(1 + r % 9, true);
        if (r >= 3 && e.x == x) ++blocked;
        e.Update();
      }
      if (frame == 200) Populate(40);  // a load replaces the events
    }
    EXPECT_GT(blocked, 0) << "the crowd blocks some steps";
  }
}

TEST_F(EventIndexTest, APositionWrittenWithoutNoticeIsCaughtByTheCheck) {
#ifndef NDEBUG
  GTEST_SKIP() << "debug builds stop at the first disagreement";
#endif
  Populate(5);
  Zere_Event probe;
  probe.id = 99;
  probe.SetGraphic("p.png");
  for (Zere_Event& e : gMap.events) e.MoveTo(30, 20, 1);
  EXPECT_TRUE(probe.CanPass(8, 10, 6));
  gMap.events[0].x = gMap.events[0].y = 10;  // no notice: the index still files it at (30, 20)
  EXPECT_TRUE(probe.CanPass(8, 10, 6)) << "the index misses it";
  EXPECT_EQ(gEventIndexMismatches, 1) << "the full scan disagrees";
  gMap.events[0].NotePositionChange();
  EXPECT_FALSE(probe.CanPass(8, 10, 6)) << "filed again where it stands";
  EXPECT_EQ(gEventIndexMismatches, 1);
  gEventIndexMismatches = 0;  // the fixture checks that nothing else disagreed
}

}  // namespace
