// Releasing sounds: one id, everything not in use, everything, and a fresh manager at the title restart.

#include "sound/sound_manager.h"
#include "sound_fixture.h"
#include "state/zere_system.h"

namespace sound_test {
namespace {

// Effect ids 0 to 2 are filled here, so a file played by name lands in slot 3. The same three
// files serve several kinds: a.ogg is both BGM 0 and effect 0, so a handle has to be looked up by
// kind as well as id.
class SoundReleaseTest : public SoundFixture {
 protected:
  SoundReleaseTest() {
    MakeSoundLists(13, 13, 13);
    for (const char* f : {"a.ogg", "b.ogg", "c.ogg"}) WriteSound(f);
    SetEntry(SOUND_BGM, 0, "a.ogg");
    SetEntry(SOUND_BGM, 1, "b.ogg");
    SetEntry(SOUND_BGS, 0, "c.ogg");
    SetEntry(SOUND_SE, 0, "a.ogg");
    SetEntry(SOUND_SE, 1, "b.ogg");
    SetEntry(SOUND_SE, 2, "c.ogg");
  }
};

TEST_F(SoundReleaseTest, ReleaseUnusedKeepsThePlayingBgmAndQueuedEffects) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  gSoundManager.LoadSound(SOUND_BGM, 1);
  gSoundManager.LoadSound(SOUND_BGS, 0);
  gSoundManager.Play(SOUND_SE, 0, 20, 0, 0);  // queued, not yet playing
  gSoundManager.LoadSound(SOUND_SE, 1);
  // The handles are read before the release, because afterwards the table answers 0 for these ids
  // and `out` could no longer be asked about them.
  const int b = Handle(SOUND_BGM, 1), c = Handle(SOUND_BGS, 0), se1 = Handle(SOUND_SE, 1);
  gSoundManager.ReleaseUnused(0);
  EXPECT_NE(Handle(SOUND_BGM, 0), 0) << "the playing BGM stays";
  EXPECT_NE(Handle(SOUND_SE, 0), 0) << "a queued sound effect stays";
  for (int h : {b, c, se1}) EXPECT_TRUE(out.At(h).deleted) << h;
  EXPECT_EQ(Handle(SOUND_BGM, 1), 0);
  // What is kept per handle must go with the handle, or the entry would outlive the sound it
  // describes.
  EXPECT_EQ(gSoundManager.baseFrequency.count(b), 0u);

  // With 1 the playing BGM and the queued effect, which the call with 0 spared, are released too,
  // so no live sound remains.
  gSoundManager.ReleaseUnused(1);
  EXPECT_TRUE(gSoundManager.handleById[0].empty() && gSoundManager.handleById[2].empty());
  EXPECT_EQ(out.LiveCount(), 0);
}

TEST_F(SoundReleaseTest, FreeSoundRefusesTheCurrentMusicAndFreesASpareSlotsFile) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  EXPECT_FALSE(gSoundManager.FreeSound(SOUND_BGM, 0)) << "the current BGM is not freed";
  EXPECT_FALSE(gSoundManager.FreeSound(SOUND_BGM, 1)) << "nothing loaded";
  EXPECT_FALSE(gSoundManager.FreeSound(SOUND_BGM, -2));
  // A sound that is loaded but neither current nor queued counts as unused, so this one can be
  // freed.
  gSoundManager.LoadSound(SOUND_SE, 2);
  const int c = Handle(SOUND_SE, 2);
  EXPECT_TRUE(gSoundManager.FreeSound(SOUND_SE, 2));
  EXPECT_TRUE(out.At(c).deleted);

  const int id = PlaySoundByName(SOUND_SE, 0, 0, 100, 100, 0, "b.ogg");
  ASSERT_EQ(id, 3);
  ASSERT_EQ(gSoundFileCache[1].size(), 1u);
  // The slot and the cache hold one handle for b.ogg. Freeing the slot has to clear both but
  // delete the sound once: a count of 2 below would mean that each of them had deleted it.
  const int spare = Handle(SOUND_SE, id);
  ASSERT_NE(spare, 0);
  EXPECT_TRUE(gSoundManager.FreeSound(SOUND_SE, id));
  EXPECT_TRUE(gSoundFileCache[1].empty()) << "a spare slot's file leaves the cache";
  EXPECT_EQ(out.At(spare).deletes, 1) << "the slot's handle and its cache entry are one sound";
}

TEST_F(SoundReleaseTest, ReleaseHandleSparesWhatIsInUse) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  const int a = Handle(SOUND_BGM, 0);
  gSoundManager.ReleaseHandle(SOUND_BGM, a);
  EXPECT_FALSE(out.At(a).deleted) << "the current BGM";
  // The delay of 5, with no Update after it, keeps this effect in the queue, and that is what
  // protects its handle.
  gSoundManager.Play(SOUND_SE, 1, 5, 0, 0);
  const int se = Handle(SOUND_SE, 1);
  gSoundManager.ReleaseHandle(SOUND_SE, se);
  EXPECT_FALSE(out.At(se).deleted) << "a queued sound effect";
  gSoundManager.LoadSound(SOUND_SE, 2);
  const int c = Handle(SOUND_SE, 2);
  gSoundManager.ReleaseHandle(SOUND_SE, c);
  EXPECT_TRUE(out.At(c).deleted);
  // The table entry is cleared along with the sound, so id 2 does not keep a deleted handle.
  EXPECT_EQ(Handle(SOUND_SE, 2), 0);
}

TEST_F(SoundReleaseTest, AFreshManagerDeletesEverySoundAtTheTitleRestart) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  gSoundManager.Play(SOUND_SE, 1, 0, 0, 4);
  for (int k = 0; k < 3; ++k) gSoundManager.Play(k, -1, 0, 0, -1);
  for (int i = 0; i < 3; ++i) gSoundManager.Update();
  // Replacing the manager discards the tables that knew the handles, so a sound not deleted by
  // then would still show in LiveCount. The sound lists are not part of it: their 13 BGM entries
  // still set the size of midiState.
  gSoundManager = SoundManager();
  gSoundManager.SizeHandleTables();
  EXPECT_EQ(out.LiveCount(), 0);
  EXPECT_TRUE(gSoundManager.handleById[0].empty());
  EXPECT_TRUE(gSoundManager.seQueue.empty());
  EXPECT_EQ(gSoundManager.midiState.size(), 33u) << "13 BGM entries + 20";
  EXPECT_EQ(gSoundManager.listsScanned, 0);
  EXPECT_EQ(gSystem.bgmId, -1);
}

}  // namespace
}  // namespace sound_test
