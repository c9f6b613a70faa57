// The bound of all pictures' delayed-command queues: what a game's pictures reach is kept and runs; beyond
// the bound the newest command (or copied entry) is dropped, nothing queued changes, and the first drop of
// the run is named in the error log.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "picture/picture_list.h"
#include "picture/picture_move.h"
#include "picture/picture_queue.h"
#include "picture/picture_range.h"
#include "picture/picture_show.h"
#include "picture/picture_test_support.h"
#include "platform/graphics/recording.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"

namespace {

using test::PictureNumbered;
using test::SetPictures;
constexpr int32_t kNeutral = 0x646464;

// An erase queued with a delay of 5, named by its frame count.
std::vector<int32_t> Erase(int32_t name) { return {5, 3, name, kNeutral}; }

class PictureQueueTest : public test::FreshGameTest {
 protected:
  PictureQueueTest() {
    gFrameStep = 1;
    gZereFolder = folder_.Path();
  }
  // Picture `filler` holds what makes all queues leave room for `room` more entries (an unknown kind with a
  // long delay).
  static void LeaveRoom(int32_t filler, int64_t room) {
    Zere_Picture& p = *PictureNumbered(filler);
    const auto entries = size_t(MAX_QUEUED_PICTURE_COMMANDS_IN_ALL - room - QueuedPictureCommands());
    for (size_t k = 0; k < entries; ++k) QueuePictureCommand(p, {1000, 99}, "", "");
  }
  std::string Log() const { return folder_.ReadFile("Zere_ErrorLog.txt"); }
  static std::string DropLine(int32_t picture) {
    return "[Picture] The delayed commands of all pictures are at their bound of 1000000: a command for "
           "picture " +
           std::to_string(picture) + " was dropped (later drops are not logged).\r\n";
  }

  test::TempGameFolder folder_;
};

// A box shown over pictures 1 to 10,000 with a delay of 1, each then moved 8 times (to x 20, 30 .. 90 with
// delays 2 .. 9) and erased with a delay of 10: 10 commands a picture, 100,000 entries, beside picture 0's
// own delayed move. Every command is kept and runs in its frame: after the 10th update each picture stands
// at x 90, and the 11th removes them all.
TEST_F(PictureQueueTest, ATenThousandPictureDelayedShowRunsEveryCommand) {
  platform::UseRecordingGraphics(640, 480);
  SetPictures({0});
  PictureNumbered(0)->Move(5, 0, kPictureKeep, kPictureKeep, kKeepBlend, 0, kPictureKeep, kPictureKeep,
                           kPictureKeep, kNeutral, 5, 0);
  PictureShowArgs box;
  box.splitX = 30, box.splitY = 20, box.delay = 1;
  ShowPictures(1, 10000, "<SQUARE>", box, true);
  for (Zere_Picture& p : gPictures.pictures) {
    if (p.number == 0) continue;
    for (int32_t k = 2; k <= 9; ++k) {
      p.Move(10 * k, 0, kPictureKeep, kPictureKeep, kKeepBlend, 0, kPictureKeep, kPictureKeep, kPictureKeep,
             kNeutral, k, 0);
    }
    p.Erase(0, 10, kNeutral);
  }
  ASSERT_EQ(gPictures.pictures.size(), 10001u);
  EXPECT_EQ(QueuedPictureCommands(), 100001);
  for (int update = 1; update <= 10; ++update) UpdatePictures();
  ASSERT_EQ(gPictures.pictures.size(), 10001u);
  int notAt90 = 0;
  for (const Zere_Picture& p : gPictures.pictures) notAt90 += p.number != 0 && (p.x != 90 || p.erased);
  EXPECT_EQ(notAt90, 0) << "pictures that missed a queued move";
  EXPECT_EQ(PictureNumbered(0)->x, 5);
  UpdatePictures();
  EXPECT_EQ(test::PictureNumbers(), std::vector<int32_t>({0})) << "the queued erases ran";
  EXPECT_EQ(QueuedPictureCommands(), 0);
}

// With room for one entry: picture 2's move takes it; then picture 2's erase, picture 1's erase and picture
// 3's move are dropped. Picture 1 holds more than ten thousand entries and keeps them all, its erase named
// 10,000 still the last; picture 3 stays without a queue. Only the first drop is logged, naming picture 2.
TEST_F(PictureQueueTest, TheNewestCommandIsDroppedAndTheFirstDropLogged) {
  SetPictures({1, 2, 3, 9});
  for (int32_t k = 0; k <= 10000; ++k) PictureNumbered(1)->Erase(k, 5, kNeutral);
  LeaveRoom(9, 1);
  const auto move = [](int32_t number) {
    PictureNumbered(number)->Move(7, 0, kPictureKeep, kPictureKeep, kKeepBlend, 0, kPictureKeep, kPictureKeep,
                                  kPictureKeep, kNeutral, 3, 0);
  };
  move(2);
  EXPECT_EQ(PictureNumbered(2)->queuedInts.size(), 1u);
  EXPECT_FALSE(folder_.Exists("Zere_ErrorLog.txt")) << "a command that fits was logged";
  PictureNumbered(2)->Erase(7, 5, kNeutral);
  PictureNumbered(1)->Erase(10001, 5, kNeutral);
  move(3);
  EXPECT_EQ(PictureNumbered(2)->queuedInts.size(), 1u);
  EXPECT_EQ(PictureNumbered(2)->queuedStrings.size(), 1u);
  const Zere_Picture& first = *PictureNumbered(1);
  ASSERT_EQ(first.queuedInts.size(), 10001u);
  EXPECT_EQ(first.queuedStrings.size(), 10001u);
  EXPECT_EQ(first.queuedInts.back(), Erase(10000)) << "a queued erase was replaced";
  EXPECT_TRUE(PictureNumbered(3)->queuedInts.empty());
  EXPECT_EQ(QueuedPictureCommands(), MAX_QUEUED_PICTURE_COMMANDS_IN_ALL);
  EXPECT_EQ(Log(), DropLine(2));
}

// Picture 5 holds two erases, and all queues have room for three entries more: copied to 20, 21 and 22, the
// first copy takes both, the second the first erase (its second dropped, the run's first drop, logged), the
// third none. Nothing queued before changes; the count stays at the bound.
TEST_F(PictureQueueTest, ARangeCopyAtTheBoundDropsTheEntriesBeyondIt) {
  SetPictures({5, 9});
  PictureNumbered(5)->Erase(0, 5, kNeutral);
  PictureNumbered(5)->Erase(1, 5, kNeutral);
  LeaveRoom(9, 3);
  CopyPictures(20, 22, 5, 0);
  EXPECT_EQ(PictureNumbered(5)->queuedInts, (std::vector<std::vector<int32_t>>{Erase(0), Erase(1)}));
  EXPECT_EQ(PictureNumbered(20)->queuedInts, (std::vector<std::vector<int32_t>>{Erase(0), Erase(1)}));
  EXPECT_EQ(PictureNumbered(21)->queuedInts, (std::vector<std::vector<int32_t>>{Erase(0)}));
  EXPECT_EQ(PictureNumbered(21)->queuedStrings.size(), 1u);
  EXPECT_TRUE(PictureNumbered(22)->queuedInts.empty());
  EXPECT_EQ(QueuedPictureCommands(), MAX_QUEUED_PICTURE_COMMANDS_IN_ALL);
  EXPECT_EQ(Log(), DropLine(21));
}

}  // namespace
