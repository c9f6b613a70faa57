// Sounds named by file: registration into the spare entries, the text's extra lines, the music already
// playing, and "INITIALIZE".

#include <climits>
#include <string>
#include <vector>

#include "data/database.h"
#include "sound/sound_manager.h"
#include "sound_fixture.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace sound_test {
namespace {

// Entries 0 and 1 are the fixed part of each list, so the first file registered by name lands in
// entry 2. The two helpers read the entries back from the system database, where the list of a
// kind is type kind + 1.
class SoundByNameTest : public SoundFixture {
 protected:
  SoundByNameTest() {
    MakeSoundLists(12, 12, 12);  // list sizes 2: spare entries 2-11
    for (const char* f : {"a.ogg", "b.ogg", "c.ogg"}) WriteSound(f);
    SetEntry(SOUND_BGM, 0, "a.ogg");
  }
  std::string Name(int kind, int id) { return gSystemDatabase.ReadString(kind + 1, id, 0); }
  // Item 1 of an entry is its volume, item 2 its pitch and item 3 the further number given with
  // the request; item 0 is the file name read by Name.
  int Item(int kind, int id, int item) { return gSystemDatabase.ReadInt(kind + 1, id, item); }
};

TEST_F(SoundByNameTest, ATextOfThreeLinesRegistersTheFileWithItsVolumeAndPitch) {
  // The second and third lines override the 100 and 100 passed as volume and pitch, and the
  // carriage returns are not part of the values. The file is registered and loaded but not
  // started; the caller plays the returned id, at 44100 x 120 / 100 = 52920.
  const int id = PlaySoundByName(SOUND_BGS, 0, 7, 100, 100, 0, "b.ogg\r\n80\r\n120");
  EXPECT_EQ(id, 2);
  EXPECT_EQ(Name(SOUND_BGS, 2), "b.ogg");
  EXPECT_EQ(Item(SOUND_BGS, 2, 1), 80);
  EXPECT_EQ(Item(SOUND_BGS, 2, 2), 120);
  EXPECT_EQ(Item(SOUND_BGS, 2, 3), 7);
  EXPECT_EQ(gSceneController.namedSoundVolume, 80);
  EXPECT_NE(Handle(SOUND_BGS, 2), 0);
  gSoundManager.Play(SOUND_BGS, id, 0, 0, 0);
  EXPECT_TRUE(SoundOf(SOUND_BGS, 2).playing);
  EXPECT_EQ(SoundOf(SOUND_BGS, 2).frequency, 52920);

  // Each kind has its own cycle of spare entries, so the sound effect also gets entry 2. Both the
  // argument 7 and the fourth line's 70 are dropped for it.
  EXPECT_EQ(PlaySoundByName(SOUND_SE, 0, 7, 90, 110, 0, "c.ogg\n50\n60\n70"), 2);
  EXPECT_EQ(Item(SOUND_SE, 2, 1), 50);
  EXPECT_EQ(Item(SOUND_SE, 2, 3), 0) << "a sound effect keeps no item 3";
}

TEST_F(SoundByNameTest, EmptyNamesAndLeadingLineFeedsAreRefused) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  Frames(2);
  // The first line needs at least two characters: the line feed in "x\nb.ogg" is at position 1 and
  // is refused. Carriage returns do not count, so "\r\r\n" is refused although its line feed is at
  // position 2.
  for (const char* text : {"", "\r", "\nb.ogg", "x\nb.ogg", "\r\r\n"}) {
    EXPECT_EQ(PlaySoundByName(SOUND_BGM, 0, 0, 100, 100, 0, text), -1) << '"' << text << '"';
  }
  EXPECT_EQ(PlaySoundByName(SOUND_BGM, 0, 0, 100, 100, 0, "xy\nb.ogg"), 2)
      << "a break at position 2 is a name";
  gSoundManager.Play(SOUND_BGM, -1, 5, 0, 0);  // what the caller does with -1
  EXPECT_EQ(gSystem.bgmId, -1);
}

TEST_F(SoundByNameTest, ElevenRequestsCycleThroughTheTenSpareEntries) {
  // Requests 0 to 9 take entries 2 to 11 and request 10 comes back to 2, leaving 1 as the next
  // offset. The entry before is found by going nine steps on in the cycle of ten, so entry 2 is
  // preceded by 11.
  for (int i = 0; i < 11; ++i) {
    const std::string file = "f" + std::to_string(i) + ".ogg";
    WriteSound(file);
    const int id = PlaySoundByName(SOUND_BGM, 0, 0, 100, 100, 0, file);
    EXPECT_EQ(id, 2 + i % 10) << "request " << i;
    EXPECT_EQ(Name(SOUND_BGM, id), file);
    const int previous = 2 + (i + 9) % 10;
    EXPECT_EQ(Name(SOUND_BGM, previous), "") << "request " << i << " empties the entry before it";
  }
  EXPECT_EQ(gSceneController.nextSpareSound[0], 1);
}

TEST_F(SoundByNameTest, MusicByNameThatFadesOutIsDeletedAtTheEndOfItsFade) {
  // Requests after each fade has ended, and requests that cut into the fade before.
  for (int gap : {33, 10}) {
    SCOPED_TRACE(gap);
    std::vector<int> handles;
    const std::vector<std::string> files = gap == 33
                                               ? std::vector<std::string>{"a.ogg", "b.ogg", "c.ogg", "a.ogg"}
                                               : std::vector<std::string>{"b.ogg", "c.ogg", "a.ogg", "b.ogg"};
    for (const std::string& file : files) {
      const int id = PlaySoundByName(SOUND_BGM, 30, 0, 100, 100, 0, file);
      ASSERT_GE(id, 0) << file;
      gSoundManager.Play(SOUND_BGM, id, 30, 0, 0);
      // The handle is noted while the music plays, because its spare entry is emptied by a later
      // request and can no longer lead to it.
      handles.push_back(gSoundManager.bgmHandle);
      Frames(gap);
    }
    Frames(33);
    for (size_t i = 0; i + 1 < handles.size(); ++i) {
      EXPECT_TRUE(out.At(handles[i]).deleted) << "music " << i << " after its fade";
    }
    EXPECT_TRUE(out.At(handles.back()).playing);
    EXPECT_EQ(out.LiveCount(), 1) << "only the playing music is left";
  }
}

TEST_F(SoundByNameTest, AListShorterThanItsSpareSlotIsGrown) {
  MakeSoundLists(12, 12, 5);  // the SE list lacks its spare entries: list size -5
  // The slot is the spare start plus the next offset. Here 3 + 0 fits into the five entries, so
  // the count stays 5; with the offset 6 below the slot is 9 and the list grows to ten.
  gSceneController.soundListSpareStart[2] = 3;
  EXPECT_EQ(PlaySoundByName(SOUND_SE, 0, 0, 100, 100, 0, "c.ogg"), 3);
  EXPECT_EQ(gSystemDatabase.GetEntryCount(3), 5);
  gSceneController.nextSpareSound[2] = 6;
  EXPECT_EQ(PlaySoundByName(SOUND_SE, 0, 0, 100, 100, 0, "c.ogg"), 9);
  EXPECT_EQ(gSystemDatabase.GetEntryCount(3), 10);
  EXPECT_EQ(Name(SOUND_SE, 9), "c.ogg");

  // A spare start of -11 gives a negative slot, so the request is refused with -1 instead of
  // growing a list that does not exist.
  gSceneController.soundListSpareStart[1] = -11;  // the database lacks the list
  EXPECT_EQ(PlaySoundByName(SOUND_BGS, 0, 0, 100, 100, 0, "c.ogg"), -1);
}

TEST_F(SoundByNameTest, ThePlayingMusicOnlyChangesItsVolumeAndPitchOverTheFade) {
  const int id = PlaySoundByName(SOUND_BGM, 0, 0, 100, 100, 0, "b.ogg");
  gSoundManager.Play(SOUND_BGM, id, 0, 0, 0);
  Frames(2);
  FakeSound& b = SoundOf(SOUND_BGM, id);
  ASSERT_EQ(b.volume, 250);
  // The pitch changes at once, to 44100 x 200 / 100 = 88200, but the volume ramps. With a length
  // of 2 it goes from 100% over 70% to 40%, that is 250, 175 and 100. The sound is not started
  // again.
  EXPECT_EQ(PlaySoundByName(SOUND_BGM, 1, 0, 100, 100, 0, "b.ogg\n40\n200"), -10);
  EXPECT_EQ(b.frequency, 88200);
  EXPECT_EQ(b.plays, 1);
  EXPECT_EQ(gSystem.bgmPlayVolume, 40);
  Frames(1);
  EXPECT_EQ(b.volume, 250);
  Frames(1);
  EXPECT_EQ(b.volume, 175);
  Frames(1);
  EXPECT_EQ(b.volume, 100) << "ramped from 100% to 40%";

  // The request answered with -10 did not move the cycle on, so this one gets entry 3, right after
  // the 2 of the first request.
  EXPECT_EQ(PlaySoundByName(SOUND_BGM, 0, 0, 100, 100, 2000, "b.ogg"), 3)
      << "a start position loads the file afresh, so it is another sound";
  EXPECT_TRUE(b.deleted) << "the cached sound of the file goes; the caller's play starts the new one";
}

// The fade and the volume line of a request for the music already playing come from the game: the longest
// fade and the extreme volumes still ramp without overflow (the sanitizer build checks it).
TEST_F(SoundByNameTest, ExtremeFadesAndVolumesOfThePlayingMusicRunClean) {
  const struct {
    int kind;
    const char* file;
  } kinds[] = {{SOUND_BGM, "b.ogg"}, {SOUND_BGS, "c.ogg"}};
  // BGM and BGS keep separate fade lengths and counters, so the same extremes are run through
  // both. Within a kind each volume starts while the endless fade of the previous one is still
  // running.
  for (const auto& k : kinds) {
    const int id = PlaySoundByName(k.kind, 0, 0, 100, 100, 0, k.file);
    gSoundManager.Play(k.kind, id, 0, 0, 0);
    Frames(2);
    const int handle = Handle(k.kind, id);
    for (const char* volume : {"", "\n2147483647", "\n-2147483648"}) {
      const std::string text = std::string(k.file) + volume;
      EXPECT_EQ(PlaySoundByName(k.kind, INT_MAX, 0, 100, 100, 0, text), -10) << text;
      Frames(3);
      const SoundManager& m = gSoundManager;
      EXPECT_GE(k.kind == SOUND_BGM ? m.bgmFadeLength : m.bgsFadeLength, 1) << text;
      EXPECT_GT(k.kind == SOUND_BGM ? m.bgmFadeCounter : m.bgsFadeCounter, 0) << text << ": the fade goes on";
      EXPECT_GE(out.At(handle).volume, 0) << text;
      EXPECT_LE(out.At(handle).volume, 255) << text;
    }
  }
}

TEST_F(SoundByNameTest, ASoundEffectStillPlayingWhenItsSlotTakesAnotherFileIsKept) {
  int id = -1;
  // Ten requests use up the cycle and end on entry 11, so the next file is sure to get entry 2.
  for (int i = 0; i < 10; ++i) id = PlaySoundByName(SOUND_SE, 0, 0, 100, 100, 0, "c.ogg");
  ASSERT_EQ(id, 11);
  const int first = PlaySoundByName(SOUND_SE, 0, 0, 100, 100, 0, "a.ogg");
  ASSERT_EQ(first, 2);
  gSoundManager.Play(SOUND_SE, first, 0, 0, 0);
  Frames(1);
  const int a = Handle(SOUND_SE, 2);
  // Nine more requests fill entries 3 to 11 and bring the cycle back to entry 2, whose sound is
  // still playing.
  for (int i = 0; i < 9; ++i) PlaySoundByName(SOUND_SE, 0, 0, 100, 100, 0, "c.ogg");
  EXPECT_EQ(PlaySoundByName(SOUND_SE, 0, 0, 100, 100, 0, "b.ogg"), 2);
  // The entry now belongs to another file, so the playing sound moves to a list of extra handles.
  // Without it StopSe could no longer find the sound through an entry.
  EXPECT_EQ(gSoundManager.extraSeHandles, std::vector<int>{a});
  gSoundManager.StopSe(0);
  EXPECT_FALSE(out.At(a).playing);
}

TEST_F(SoundByNameTest, InitializeStopsTheMusicAndResetsTheManager) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  const int a = Handle(SOUND_BGM, 0);
  const int id = PlaySoundByName(SOUND_BGS, 0, 0, 100, 100, 0, "b.ogg");
  gSoundManager.Play(SOUND_BGS, id, 0, 0, 0);
  Frames(2);
  const int deleteAll = out.deleteAllCalls;
  // The request names the BGS, yet the BGM stops too and the file cache of the BGM list is
  // emptied: the reset covers the whole manager, not the kind asked for.
  EXPECT_EQ(PlaySoundByName(SOUND_BGS, 0, 0, 100, 100, 0, "INITIALIZE"), -10);
  EXPECT_TRUE(out.At(a).deleted);
  EXPECT_EQ(out.LiveCount(), 0);
  EXPECT_GT(out.deleteAllCalls, deleteAll);
  EXPECT_EQ(gSystem.bgmId, -1);
  EXPECT_EQ(gSystem.bgsId, -1);
  EXPECT_EQ(gSoundManager.bgmHandle, 0);
  EXPECT_EQ(gSoundManager.bgmFadeCounter, -1);
  EXPECT_EQ(gSoundManager.listsScanned, 0) << "the next play scans again";
  EXPECT_TRUE(gSoundFileCache[0].empty());
}

}  // namespace
}  // namespace sound_test
