// BGS playback and the sound-effect queue: delays, copies, stop requests and the end of a sound.

#include <string>

#include "sound/sound_manager.h"
#include "sound_fixture.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace sound_test {
namespace {

// Each test starts with BGS 0 and 1 and SE 0 and 1 ready to load. The entry values are picked so
// that volume, pitch and loop start each give a distinct number to check.
class SoundEffectTest : public SoundFixture {
 protected:
  SoundEffectTest() {
    // The last 10 entries of a list are spare, so 14 leaves ids 0 to 3 as usable entries.
    MakeSoundLists(14, 14, 14);
    for (const char* f : {"a.ogg", "b.ogg"}) WriteSound(f);
    SetEntry(SOUND_BGS, 0, "a.ogg", 0, 0, 750);
    SetEntry(SOUND_BGS, 1, "b.ogg", 40, 50);
    SetEntry(SOUND_SE, 0, "a.ogg", 80, 150);
    SetEntry(SOUND_SE, 1, "b.ogg");
  }
  // The handles of the queue, in order.
  std::vector<int> Queue() const {
    std::vector<int> handles;
    for (const SeQueueEntry& e : gSoundManager.seQueue) handles.push_back(e.handle);
    return handles;
  }
};

TEST_F(SoundEffectTest, ABgsIsNeverRestartedAndRampsToItsVolume) {
  gSoundManager.Play(SOUND_BGS, 0, 1, 0, 0);
  FakeSound& a = SoundOf(SOUND_BGS, 0);
  EXPECT_EQ(a.volume, 0);
  EXPECT_EQ(a.loopStartMs, 750);
  EXPECT_EQ(gSystem.bgsPlayStart, 750);
  // The target is 250 because the entry's volume of 0 counts as 100%, and 100% is 250 on the
  // output's scale.
  const int ramp[] = {0, 125, 250};  // a fade of 1 frame is 2 frames long
  for (int v : ramp) {
    Frames(1);
    EXPECT_EQ(a.volume, v);
  }
  gSoundManager.Play(SOUND_BGS, 0, 1, 5000, 0);
  EXPECT_EQ(a.plays, 1) << "the same BGS is never restarted";

  // An entry volume of 40 at master 1 would be 0.4%, which a whole number would cut to 0; this
  // case checks the lower limit of 1.
  gSystem.bgsMasterVolume = 1;
  gSoundManager.Play(SOUND_BGS, 1, 0, 0, 0);
  EXPECT_EQ(gSoundManager.bgsVolume, 1) << "a BGS keeps at least 1%";
  // Pitch 50 halves the sound's own 44100 Hz.
  EXPECT_EQ(SoundOf(SOUND_BGS, 1).frequency, 22050);
  EXPECT_EQ(gSystem.bgsPlayVolume, 40) << "the entry's volume as stored";
  Frames(2);
  EXPECT_TRUE(a.deleted);
  gSoundManager.Play(SOUND_BGS, -1, 0, 0, 0);
  // Handle 0 is never given out, and At answers it with a deleted default, so this holds whether
  // the id still points at the deleted sound or has lost its handle.
  EXPECT_TRUE(SoundOf(SOUND_BGS, 1).deleted || Handle(SOUND_BGS, 1) == 0);
  EXPECT_EQ(gSystem.bgsId, -1);
  EXPECT_EQ(gSystem.bgsFileName, "");
}

TEST_F(SoundEffectTest, SoundEffectsTakeTheirVolumeAndPitchWhenQueued) {
  const struct {
    int entryVolume, master, kitVolume;
  } cases[] = {{80, 100, 200}, {80, 50, 100}, {0, 60, 150}, {1, 1, 2}};
  for (const auto& c : cases) {
    gSystem.seMasterVolume = c.master;
    SetEntry(SOUND_SE, 1, "b.ogg", c.entryVolume);
    gSoundManager.Play(SOUND_SE, 1, 0, 0, 0);
    // No frame has run yet, so the volume must have been set by Play itself.
    EXPECT_EQ(SoundOf(SOUND_SE, 1).volume, c.kitVolume) << c.entryVolume << "% at master " << c.master;
  }
  gSoundManager.Play(SOUND_SE, 0, 0, 0, 0);
  EXPECT_EQ(SoundOf(SOUND_SE, 0).frequency, 66150);
  gSystem.seMasterVolume = 0;
  const size_t queued = gSoundManager.seQueue.size();
  gSoundManager.Play(SOUND_SE, 0, 0, 0, 0);
  // An id of -1 is a stop request; with the master volume at 0 it is not queued either.
  gSoundManager.Play(SOUND_SE, -1, 5, 0, 0);
  EXPECT_EQ(gSoundManager.seQueue.size(), queued) << "a master volume of 0 drops every request";
}

TEST_F(SoundEffectTest, ADelayedSoundEffectStartsAfterItsDelay) {
  gSoundManager.Play(SOUND_SE, 1, 30, 0, 0);
  FakeSound& b = SoundOf(SOUND_SE, 1);
  // A delay of n starts the sound in update n + 1, so 30 updates still leave it silent.
  Frames(30);
  EXPECT_EQ(b.plays, 0);
  Frames(1);
  EXPECT_EQ(b.plays, 1) << "it starts 30 frames later";
  EXPECT_EQ(b.playsFromTop, 1);
  EXPECT_FALSE(b.looping);
}

TEST_F(SoundEffectTest, ANegativeDelayLeavesTheQueueWithoutPlaying) {
  // The last value is the smallest int, where counting the delay down further would overflow.
  for (int delay : {-1, -5, -2147483647 - 1}) {
    SCOPED_TRACE(delay);
    gSoundManager.Play(SOUND_SE, 1, delay, 0, 0);
    gSoundManager.Play(SOUND_SE, 0, delay, 0, 7);
    ASSERT_EQ(gSoundManager.seQueue.size(), 2u);
    // The handle has to be taken now, since the queue is empty after the updates.
    const int copy = gSoundManager.seQueue.back().handle;
    Frames(2);
    EXPECT_TRUE(gSoundManager.seQueue.empty());
    EXPECT_EQ(out.At(copy).plays, 0);
    EXPECT_EQ(out.At(copy).deletes, 1) << "the tagged copy is deleted";
    EXPECT_EQ(SoundOf(SOUND_SE, 0).plays, 0);
  }
}

TEST_F(SoundEffectTest, TaggedCopiesOverlapAndAStopOfTheirTagLeavesTheOthers) {
  gSoundManager.Play(SOUND_SE, 1, 0, 0, 0);
  gSoundManager.Play(SOUND_SE, 0, 0, 0, 5);
  gSoundManager.Play(SOUND_SE, 0, 0, 0, 5);
  // Queue order is request order: the tag-0 sound under its own handle, then the two copies of SE
  // 0.
  const std::vector<int> queued = Queue();
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(out.At(queued[1]).duplicateOf, Handle(SOUND_SE, 0));
  EXPECT_NE(queued[1], queued[2]) << "each play of tag 5 is a copy of its own";
  Frames(1);
  for (int h : queued) EXPECT_TRUE(out.At(h).playing) << h;
  // With a delay of 0 the stop acts inside Play: the copies are gone before another update runs,
  // and the request itself does not stay queued.
  gSoundManager.Play(SOUND_SE, -1, 0, 0, 5);
  EXPECT_TRUE(out.At(queued[1]).deleted);
  EXPECT_TRUE(out.At(queued[2]).deleted);
  EXPECT_TRUE(out.At(queued[0]).playing) << "the tag-0 sound plays on";
  EXPECT_EQ(Queue(), std::vector<int>{queued[0]});
}

TEST_F(SoundEffectTest, AnEarlierStopRequestRemovesAPendingSoundOfItsTag) {
  gSoundManager.Play(SOUND_SE, 0, 30, 0, 7);
  gSoundManager.Play(SOUND_SE, 1, 0, 0, 0);
  gSoundManager.Play(SOUND_SE, -1, 10, 0, 7);
  const int copy = Queue()[0];
  // The stop's delay of 10 runs out in update 11, while the sound's 30 would have started it in
  // update 31.
  Frames(11);
  EXPECT_EQ(Queue(), std::vector<int>{Handle(SOUND_SE, 1)}) << "the stop came first and took the sound along";
  EXPECT_EQ(out.At(copy).plays, 0);
  EXPECT_TRUE(out.At(copy).deleted);
}

TEST_F(SoundEffectTest, EndedSoundsLeaveTheQueueCopiesAreDeletedOwnSoundsReleased) {
  // Entry 0 is queued as a copy with tag -1; id -1 and an entry with an empty name add nothing.
  PlaySystemSe(0);
  PlaySystemSe(-1);
  SetEntry(SOUND_SE, 2, "");
  PlaySystemSe(2);
  ASSERT_EQ(Queue().size(), 1u) << "only entry 0 has a sound";
  const int copy = Queue()[0];
  EXPECT_EQ(gSoundManager.seQueue.front().tag, -1);
  gSoundManager.Play(SOUND_SE, 1, 0, 0, 0);
  const int own = Handle(SOUND_SE, 1);
  Frames(3);
  EXPECT_EQ(Queue().size(), 2u) << "playing sounds stay";
  // Finish only clears the playing flag, so the manager has to notice the end through its own
  // update.
  out.Finish(copy);
  out.Finish(own);
  Frames(1);
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(out.At(copy).deleted);
  EXPECT_TRUE(out.At(own).deleted) << "an ended tag-0 sound is released";
  EXPECT_EQ(Handle(SOUND_SE, 1), 0);
  EXPECT_NE(Handle(SOUND_SE, 0), 0) << "the copy's source stays loaded";
}

TEST_F(SoundEffectTest, StopSeOfTagZeroAlsoStopsEveryLoadedEffectAndTheReplacedOnes) {
  gSoundManager.LoadSound(SOUND_SE, 0);
  // Played directly on the output, this sound is in no queue, so StopSe(0) can reach it only
  // through the loaded handles.
  out.Play(Handle(SOUND_SE, 0), false, true);
  gSoundManager.Play(SOUND_SE, 1, 0, 0, 3);
  gSoundManager.extraSeHandles = {Handle(SOUND_SE, 0)};
  Frames(1);
  const int copy = Queue()[0];
  gSoundManager.StopSe(0);
  EXPECT_FALSE(out.At(Handle(SOUND_SE, 0)).playing);
  EXPECT_TRUE(out.At(copy).playing) << "tag 3 is not stopped by tag 0";
  EXPECT_TRUE(gSoundManager.extraSeHandles.empty());
  // Unlike tag 0, -1 also stops the copy with tag 3.
  gSoundManager.StopSe(-1);
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(out.At(copy).deleted);
}

}  // namespace
}  // namespace sound_test
