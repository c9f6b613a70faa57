// BGM playback: volumes and fades frame by frame, pitch, restarts at a position, stops, and the sound mode.

#include <climits>
#include <string>

#include "sound/sound_manager.h"
#include "sound_fixture.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"

namespace sound_test {
namespace {

// List sizes of 4 leave entries 4 to 13 spare. Entry 3 names a file that is never written, for the
// failing load; entry 1 is the one with a volume and pitch of its own.
class SoundBgmTest : public SoundFixture {
 protected:
  SoundBgmTest() {
    MakeSoundLists(14, 14, 14);
    for (const char* f : {"a.ogg", "b.ogg", "c.ogg"}) WriteSound(f);
    SetEntry(SOUND_BGM, 0, "a.ogg");
    SetEntry(SOUND_BGM, 1, "b.ogg", 80, 150);
    SetEntry(SOUND_BGM, 2, "c.ogg");
    SetEntry(SOUND_BGM, 3, "missing.ogg");
  }
};

TEST_F(SoundBgmTest, AFadeOfZeroFramesStillTakesOneFrame) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  Frames(2);
  // The handle is kept in a local because the entry's handle reads 0 once the fade has released
  // the sound, while the fake output can still be asked about a deleted one.
  const int a = Handle(SOUND_BGM, 0);
  ASSERT_EQ(out.At(a).volume, 250);
  gSoundManager.Play(SOUND_BGM, 2, 0, 0, 0);
  const int c = Handle(SOUND_BGM, 2);
  EXPECT_EQ(out.At(c).playsFromTop, 1);
  Frames(1);
  EXPECT_EQ(out.At(c).volume, 0) << "the new sound starts silent";
  EXPECT_EQ(out.At(a).volume, 250) << "the outgoing one is still at its volume";
  Frames(1);
  EXPECT_EQ(out.At(c).volume, 250) << "one frame later the new sound is at its target";
  EXPECT_TRUE(out.At(a).deleted) << "the outgoing sound is released when its fade ends";
  EXPECT_EQ(Handle(SOUND_BGM, 0), 0);
  // A counter of -1 means that no fade is running.
  EXPECT_EQ(gSoundManager.bgmFadeCounter, -1);
  EXPECT_EQ(gSystem.bgmId, 2);
  EXPECT_EQ(gSystem.bgmFileName, "c.ogg");
}

TEST_F(SoundBgmTest, VolumesFollowTheEntryTheMasterVolumeAndTheDataVersion) {
  // The sound's volume is entry x master x 2.5, and x 1 for version 210. So 80% at master 50 is
  // 40%, giving 100, and 100% at master 200 would be 500 but is cut to 255.
  const struct {
    int entryVolume, master, version, kitVolume, percent;
  } cases[] = {
      {0, 100, 10000, 250, 100},  // 0 counts as 100
      {100, 100, 211, 250, 100}, {100, 100, 210, 100, 100},
      {80, 50, 10000, 100, 80},  {100, 200, 10000, 255, 100},  // above full scale is full scale
  };
  for (const auto& c : cases) {
    // The reset makes each case a first play; otherwise the request would find BGM 0 already
    // playing and the changed entry would not be applied through a new start.
    gSoundManager = SoundManager();
    gSystem = Zere_System();
    gSystem.bgmMasterVolume = c.master;
    gDataVersion = c.version;
    SetEntry(SOUND_BGM, 0, "a.ogg", c.entryVolume);
    gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
    Frames(2);
    EXPECT_EQ(SoundOf(SOUND_BGM, 0).volume, c.kitVolume) << c.entryVolume << "% at master " << c.master;
    // The remembered percentage is the entry's own, before the master volume: 80 in the case at
    // master 50, not 40. An entry volume of 0 is remembered as 100.
    EXPECT_EQ(gSceneController.bgmVolumePercent, c.percent);
    EXPECT_EQ(gSystem.bgmPlayVolume, c.percent);
  }
}

TEST_F(SoundBgmTest, ACrossfadeMovesBothVolumesFrameByFrame) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  Frames(2);
  gSoundManager.Play(SOUND_BGM, 2, 3, 0, 0);  // L = 4
  const int a = Handle(SOUND_BGM, 0), c = Handle(SOUND_BGM, 2);
  // Each frame moves both sounds by 250 / 4 = 62.5, with the fraction dropped: 187.5 becomes 187
  // and 62.5 becomes 62. The target is reached only on the fifth frame, because the first one
  // still shows the starting volumes.
  const int outgoing[] = {250, 187, 125, 62}, incoming[] = {0, 62, 125, 187};
  for (int f = 0; f < 4; ++f) {
    Frames(1);
    EXPECT_EQ(out.At(a).volume, outgoing[f]) << "frame " << f;
    EXPECT_EQ(out.At(c).volume, incoming[f]) << "frame " << f;
  }
  Frames(1);
  EXPECT_EQ(out.At(c).volume, 250);
  EXPECT_TRUE(out.At(a).deleted);

  // Two ticks a frame end the same fade in half the frames.
  gFrameStep = 2;
  gSoundManager.Play(SOUND_BGM, 0, 3, 0, 0);
  Frames(1);
  EXPECT_EQ(gSoundManager.bgmFadeCounter, 2);
  Frames(2);
  EXPECT_EQ(SoundOf(SOUND_BGM, 0).volume, 250);
  EXPECT_EQ(gSoundManager.bgmFadeCounter, -1);
}

TEST_F(SoundBgmTest, AThirdRequestDuringACrossfadeCutsTheOldestSound) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  Frames(2);
  const int a = Handle(SOUND_BGM, 0);
  // The length is 31, so after three frames both sounds are still playing. The manager holds just
  // one outgoing sound, so a third request has to drop the first sound before the second can take
  // its place.
  gSoundManager.Play(SOUND_BGM, 2, 30, 0, 0);
  Frames(3);
  gSoundManager.Play(SOUND_BGM, 1, 30, 0, 0);
  EXPECT_EQ(out.At(a).volume, 0);
  EXPECT_TRUE(out.At(a).deleted) << "the oldest sound goes at once";
  EXPECT_EQ(gSoundManager.oldBgmHandle, Handle(SOUND_BGM, 2)) << "the second one fades out now";
}

TEST_F(SoundBgmTest, PitchScalesTheSoundsOwnFrequency) {
  gSoundManager.Play(SOUND_BGM, 1, 0, 0, 0);
  // The pitch is a percentage of the file's own rate: 44100 x 150 / 100 = 66150.
  EXPECT_EQ(SoundOf(SOUND_BGM, 1).frequency, 66150);
  EXPECT_EQ(gSoundManager.bgmPitch, 150);
  EXPECT_EQ(gSystem.bgmPlayPitch, 150);
  SetEntry(SOUND_BGM, 0, "a.ogg", 0, 0);
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  EXPECT_EQ(SoundOf(SOUND_BGM, 0).frequency, 44100) << "pitch 0 is the sound's own frequency";
  EXPECT_EQ(gSoundManager.bgmPitch, 100);
}

// A negative pitch: a BGM takes 100 and its own frequency; a BGS keeps the pitch as given (any pitch but 0
// counts), and its frequency, base x pitch / 100, is none the output can play: it stays the sound's own.
TEST_F(SoundBgmTest, ANegativePitchIsIgnoredForABgmAndKeptForABgs) {
  SetEntry(SOUND_BGM, 0, "a.ogg", 0, -50);
  SetEntry(SOUND_BGS, 0, "b.ogg", 0, -50);
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  gSoundManager.Play(SOUND_BGS, 0, 0, 0, 0);
  EXPECT_EQ(gSoundManager.bgmPitch, 100);
  EXPECT_EQ(gSystem.bgmPlayPitch, 100);
  EXPECT_EQ(SoundOf(SOUND_BGM, 0).frequency, 44100);
  EXPECT_EQ(gSoundManager.bgsPitch, -50);
  EXPECT_EQ(gSystem.bgsPlayPitch, -50);
  EXPECT_EQ(SoundOf(SOUND_BGS, 0).frequency, 44100);
}

TEST_F(SoundBgmTest, RequestingThePlayingBgmAgainRestartsItOnlyAtAPosition) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  Frames(2);
  FakeSound& a = SoundOf(SOUND_BGM, 0);
  // The same BGM with start position 0 leaves everything as it is, and even the fade of 60 is
  // ignored.
  gSoundManager.Play(SOUND_BGM, 0, 60, 0, 0);
  EXPECT_EQ(a.plays, 1);
  EXPECT_EQ(gSoundManager.bgmFadeCounter, -1) << "no fade starts";
  // With a position the same sound is stopped, moved and played again at its full volume, still
  // without a fade. The count of plays from the top stays at the 1 of the first start.
  gSoundManager.Play(SOUND_BGM, 0, 60, 3000, 0);
  EXPECT_EQ(a.stops, 1);
  EXPECT_EQ(a.positionMs, 3000);
  EXPECT_EQ(a.plays, 2);
  EXPECT_EQ(a.playsFromTop, 1) << "it plays on from 3 s";
  EXPECT_TRUE(a.looping);
  EXPECT_EQ(gSoundManager.bgmFadeCounter, -1);
  EXPECT_EQ(a.volume, 250);

  gSoundManager.Play(SOUND_BGM, 2, 0, 1500, 0);
  EXPECT_EQ(SoundOf(SOUND_BGM, 2).positionMs, 1500) << "a new BGM may start at a position";
  EXPECT_EQ(SoundOf(SOUND_BGM, 2).playsFromTop, 0);
}

TEST_F(SoundBgmTest, AStopFadesOutOrWithoutAFadeDeletesTheSoundAtOnce) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  Frames(2);
  const int a = Handle(SOUND_BGM, 0);
  // The id 65535 is taken as -1, a stop. A fade of 1 has the length 2, so the volume goes 250,
  // 125, and the third frame releases the sound.
  gSoundManager.Play(SOUND_BGM, 65535, 1, 0, 0);
  EXPECT_EQ(gSystem.bgmId, -1);
  EXPECT_EQ(gSystem.bgmFileName, "");
  Frames(1);
  EXPECT_EQ(out.At(a).volume, 250);
  Frames(1);
  EXPECT_EQ(out.At(a).volume, 125);
  EXPECT_TRUE(out.At(a).playing);
  Frames(1);
  EXPECT_TRUE(out.At(a).deleted) << "stopped and released at the end of the fade";

  gSoundManager.Play(SOUND_BGM, 2, 0, 0, 0);
  const int c = Handle(SOUND_BGM, 2);
  // No frame runs between this call and the check, so the deletion happens inside the call. The
  // frames afterwards show that the fade state also comes to rest at -1 with the sound already
  // gone.
  gSoundManager.Play(SOUND_BGM, -1, 0, 0, 0);
  EXPECT_TRUE(out.At(c).deleted) << "a list entry stopped without a fade is deleted at once";
  EXPECT_EQ(Handle(SOUND_BGM, 2), 0);
  Frames(3);
  EXPECT_EQ(gSoundManager.bgmFadeCounter, -1);
}

TEST_F(SoundBgmTest, ABgmThatDoesNotLoadLeavesThePreviousOnePlaying) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  Frames(2);
  // The failed load reports one error and starts no fade, so BGM 0 goes on, yet the stored id is
  // the requested 3 and not the one being heard.
  gSoundManager.Play(SOUND_BGM, 3, 0, 0, 0);
  ASSERT_EQ(errors.Lines().size(), 1u);
  Frames(3);
  EXPECT_TRUE(SoundOf(SOUND_BGM, 0).playing);
  EXPECT_EQ(gSystem.bgmId, 3) << "the id is remembered";
}

TEST_F(SoundBgmTest, AnIdWithoutASoundFadesThePreviousMusicOut) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  Frames(2);
  const int a = Handle(SOUND_BGM, 0);
  // Unlike a file that fails to load, an entry without a name acts as a stop: the id becomes -1
  // and the old music fades. The length is 3, so four frames are enough to release it.
  gSoundManager.Play(SOUND_BGM, 5, 2, 0, 0);  // a spare entry nothing was registered into
  EXPECT_EQ(gSystem.bgmId, -1);
  EXPECT_EQ(gSceneController.bgmVolumePercent, 0);
  Frames(4);
  EXPECT_TRUE(out.At(a).deleted) << "the old music does not play on unseen";
}

TEST_F(SoundBgmTest, WithMusicOffOnlyTheRequestedIdIsRemembered) {
  // With this setting the request ends right after its id is stored, before the lists are scanned
  // or a sound is made. That is why 65535 stays as it is here, while with music on it is stored as
  // -1.
  gSEandBGM = 1;
  gSoundManager.Play(SOUND_BGM, 2, 0, 0, 0);
  gSoundManager.Play(SOUND_BGS, 2, 0, 0, 0);
  EXPECT_EQ(gSystem.bgmId, 2);
  EXPECT_EQ(gSystem.bgsId, 2);
  EXPECT_EQ(out.Made(), 0);
  EXPECT_EQ(gSoundManager.listsScanned, 0);
  gSoundManager.Play(SOUND_BGM, -5, 0, 0, 0);
  EXPECT_EQ(gSystem.bgmId, 2) << "ids below -1 are not remembered";
  gSoundManager.Play(SOUND_BGM, 65535, 0, 0, 0);
  gSoundManager.Play(SOUND_BGS, 65535, 0, 0, 0);
  EXPECT_EQ(gSystem.bgmId, 65535) << "65535 becomes -1 only past the gate";
  EXPECT_EQ(gSystem.bgsId, 65535);
}

TEST_F(SoundBgmTest, ExtremeFadeLengthsRunClean) {
  // A fade's length is normally the fade plus one, which INT_MAX would overflow, while negative
  // fades must still give at least 1. INT_MAX asks for BGM 0 because BGM 2 is playing by then and
  // a repeated request would start no fade.
  for (int fade : {INT_MIN, -2, -1, INT_MAX}) {
    gSoundManager.Play(SOUND_BGM, fade == INT_MAX ? 0 : 2, fade, 0, 0);
    gSoundManager.Play(SOUND_BGS, -1, fade, 0, 0);
    gSoundManager.Play(SOUND_SE, -1, fade, 0, 0);
    Frames(3);
    EXPECT_GE(gSoundManager.bgmFadeLength, 1) << fade;
    EXPECT_GE(SoundOf(SOUND_BGM, gSystem.bgmId).volume, 0) << fade;
  }
}

}  // namespace
}  // namespace sound_test

namespace sound_test {
namespace {

// The base fixture is used as it is; each test builds its own lists, since one mixes sampled and
// MIDI music and the other needs MIDI alone.
class SoundInfoTest : public SoundFixture {};

TEST_F(SoundInfoTest, PositionLengthAndTempoOfThePlayingMusic) {
  MakeSoundLists(12, 12, 12);
  InstallFakeMidiLibrary();
  WriteSound("a.ogg");
  WriteSound("m.mid", "MThd");
  SetEntry(SOUND_BGM, 0, "a.ogg");
  SetEntry(SOUND_BGM, 1, "m.mid");
  SetEntry(SOUND_BGS, 0, "a.ogg");
  for (int kind : {SOUND_BGM, SOUND_BGS}) {
    EXPECT_EQ(gSoundManager.PlayingPositionMs(kind), 0) << "nothing plays";
    EXPECT_EQ(gSoundManager.LengthMs(kind), 0);
  }
  // BGM and BGS play at the same time, so the queries must pick the sound by kind: the position
  // comes from the BGM, the length from the BGS.
  gSoundManager.Play(SOUND_BGM, 0, 0, 4000, 0);
  gSoundManager.Play(SOUND_BGS, 0, 0, 0, 0);
  EXPECT_EQ(gSoundManager.PlayingPositionMs(SOUND_BGM), 4000);
  EXPECT_EQ(gSoundManager.LengthMs(SOUND_BGS), 60000);
  // A tempo change on sampled sound is a change of frequency, 44100 x 50 / 100 = 22050, and the
  // new value is kept as the pitch.
  gSoundManager.SetTempo(SOUND_BGS, 50);
  EXPECT_EQ(SoundOf(SOUND_BGS, 0).frequency, 22050);
  EXPECT_EQ(gSoundManager.bgsPitch, 50);

  // The current BGM is now a MIDI song, so the same two queries go to the library instead of the
  // sampled sound. Entry 1 is list item 2, and the fake gives it 2000 ms.
  gSoundManager.Play(SOUND_BGM, 1, 0, 0, 0);
  EXPECT_EQ(gSoundManager.PlayingPositionMs(SOUND_BGM), 12345) << "the player's status, byte 8";
  EXPECT_EQ(gSoundManager.LengthMs(SOUND_BGM), 2000) << "list item 2's information, byte 4";
  MidiCalls().clear();
  gSoundManager.SetTempo(SOUND_BGM, 80);
  EXPECT_EQ(MidiCalls(), std::vector<std::string>{"tempo 80"});
  EXPECT_EQ(gSoundManager.bgmPitch, 80);
}

// System variable 96, the playing BGM's tempo in percent, reaches the library as 0.01 per percent.
TEST_F(SoundInfoTest, TheBgmTempoVariableSetsTheMasterTempoOfAMidiBgm) {
  constexpr int32_t kBgmTempo = 9000096;
  MakeSoundLists(12, 12, 12);
  InstallFakeMidiLibrary();
  WriteSound("m.mid", "MThd");
  SetEntry(SOUND_BGM, 1, "m.mid");
  gSoundManager.Play(SOUND_BGM, 1, 0, 0, 0);
  MidiCalls().clear();
  // Writing the variable acts at once, without a frame in between: 125 percent goes to the library
  // as 1.25, which the fake records in percent again. Reading the variable back gives the same
  // value as the manager's pitch.
  gVariables.SetValue(kBgmTempo, 125);
  EXPECT_EQ(MidiCalls(), std::vector<std::string>{"tempo 125"});
  EXPECT_EQ(gSoundManager.bgmPitch, 125);
  EXPECT_EQ(gVariables.GetValue(kBgmTempo), 125);
}

}  // namespace
}  // namespace sound_test
