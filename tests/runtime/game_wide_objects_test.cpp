// The game-wide objects start empty at program start (nothing allocates before main) and main makes each
// whole: the same as a freshly built one.

#include <gtest/gtest.h>

#include "data/common_event.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "platform/made_in_main.h"
#include "runtime/replay_record.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "text/font_cache.h"
#include "variables/zere_variables.h"

namespace {

class GameWideObjectsTest : public test::FreshGameTest {};

TEST_F(GameWideObjectsTest, MainMakesEachEmptyObjectWhole) {
  // Overwriting the globals with empty objects first means the expectations below can only be met
  // by MakeGameWideObjects, not by what earlier code left behind.
  gSystem = Zere_System(platform::kEmptyAtStart);
  gCommonEvents.clear();
  gVariables = Zere_Variables(platform::kEmptyAtStart);
  gMap = Zere_Map(platform::kEmptyAtStart);
  gPlayer = Zere_Player(platform::kEmptyAtStart);
  gReplay = ReplayRecord(platform::kEmptyAtStart);
  gFontCache = FontCache(platform::kEmptyAtStart);
  platform::MakeGameWideObjects();
  EXPECT_EQ(gSystem.valueList.size(), 5u) << "entries 87-91";
  // The expected sizes come from the list builders and default constructors themselves, so the
  // test keeps holding when their contents change.
  EXPECT_EQ(gCommonEvents.size(), InitCommonEventList().size());
  EXPECT_EQ(gMap.tileSets.size(), InitTileSetList().size());
  EXPECT_EQ(gMap.mapData.info.name, Zere_Map().mapData.info.name);
  EXPECT_EQ(gPlayer.followers.size(), 5u) << "party members 2-6";
  EXPECT_FALSE(gReplay.kinds.empty()) << "the seed entry";
  EXPECT_EQ(gFontCache.table.size(), FontCache().table.size());
  // The owner is a pointer, so gVariables must end up tied to the global gSystem itself and not to
  // another system object.
  EXPECT_EQ(gVariables.owner, &gSystem);
}

}  // namespace
