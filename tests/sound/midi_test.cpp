// MIDI music: the binding of the library's entry points, and a MIDI BGM's start, fades, pause and restart
// through the library's master volume.

#include <string>
#include <vector>

#include "platform/midi/midi_player.h"
#include "sound/midi_library.h"
#include "sound/sound_manager.h"
#include "sound_fixture.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace sound_test {
namespace {

// The list lives as long as the program and is reached through a function, so a lambda without
// captures can record into it. Its names survive from one use to the next, so the test clears it
// before it binds.
std::vector<std::string>& AskedNames() {
  static std::vector<std::string> names;
  return names;
}

// Only its address matters: a result that is not null, easy to recognise in a bound field. Nothing
// calls through it, which an int could not serve.
int gFakeEntry;  // stands for an entry point

TEST(MidiBindingTest, EveryNameIsAskedForInOrderAndTheTwelveCalledOnesAreKept) {
  AskedNames().clear();
  MidiLibrary lib;
  BindMidiLibrary(lib, [](const char* name) -> void* {
    AskedNames().push_back(name);
    return &gFakeEntry;
  });
  const std::vector<std::string> expected = {"GGS4OpenDevice",
                                             "GGS4CloseDevice",
                                             "GGS4AddDlsW",
                                             "GGS4AddDlsA",
                                             "GGS4Play",
                                             "GGS4Stop",
                                             "GGS4Pause",
                                             "GGS4Restart",
                                             "GGS4SetMasterTempo",
                                             "GGS4SetMasterVolume",
                                             "GGS4SetMasterPitch",
                                             "GGS4GetPlayerStatus",
                                             "GGS4AddListFromFileW",
                                             "GGS4AddListFromFileA",
                                             "GGS4AddListFromMemory",
                                             "GGS4DeleteListItem",
                                             "GGS4ClearList",
                                             "GGS4EnumList",
                                             "GGS4GetSmfInformation"};
  EXPECT_EQ(AskedNames(), expected);
  // Nineteen names are looked up and these twelve fields hold the results that are kept;
  // GGS4CloseDevice and GGS4EnumList, for instance, are asked for without a field in this array.
  // The casts bring function pointers of different types to one type that can be compared.
  const void* bound[] = {reinterpret_cast<void*>(lib.openDevice),
                         reinterpret_cast<void*>(lib.play),
                         reinterpret_cast<void*>(lib.stop),
                         reinterpret_cast<void*>(lib.pause),
                         reinterpret_cast<void*>(lib.restart),
                         reinterpret_cast<void*>(lib.setMasterTempo),
                         reinterpret_cast<void*>(lib.setMasterVolume),
                         reinterpret_cast<void*>(lib.getPlayerStatus),
                         reinterpret_cast<void*>(lib.getSmfInformation),
                         reinterpret_cast<void*>(lib.addListFromMemory),
                         reinterpret_cast<void*>(lib.deleteListItem),
                         reinterpret_cast<void*>(lib.clearList)};
  for (const void* p : bound) EXPECT_EQ(p, &gFakeEntry);

  // The platform's player offers each of the twelve by its name.
  MidiLibrary platformLib;
  BindMidiLibrary(platformLib, &platform::FindMidiEntryPoint);
  EXPECT_NE(platformLib.play, nullptr);
  EXPECT_NE(platformLib.getSmfInformation, nullptr);
  EXPECT_NE(platformLib.clearList, nullptr);
}

TEST(MidiBindingTest, WithoutTheLibraryEveryCallIsSkipped) {
  // The library record and the candidate names are global, so both are put back at the end for
  // later tests. The checks in between are EXPECT, which carries on after a failure; an ASSERT
  // would leave the test before the restoring lines.
  const MidiLibrary saved = gMidiLibrary;
  gMidiLibrary = MidiLibrary();
  platform::SetMidiSynthLibraryNames({"libzere-no-such-synth.so"});
  EXPECT_EQ(LoadMidiLibrary(), 1);
  EXPECT_FALSE(gMidiLibrary.loaded);
  EXPECT_EQ(OpenMidiDevice(-1), 15);
  // With an empty record these functions have no entry point to go through, so they must return by
  // themselves. For the calls without a result, getting past them is the check; the two queries
  // answer 0.
  MidiPlay(1, 0, 0);
  MidiSetMasterVolume(-12);
  ClearMidiList();
  StopMidiPlayback();
  EXPECT_EQ(MidiPlayingPositionMs(), 0);
  EXPECT_EQ(MidiLengthMs(1), 0);
  platform::SetMidiSynthLibraryNames({"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"});
  gMidiLibrary = saved;
}

class MidiBgmTest : public SoundFixture {
 protected:
  // Fourteen BGM entries make a list size of 4, with entries 4 to 13 spare. Entries 0 and 1 share
  // one MIDI file but differ in volume, tempo and key shift, the last three numbers of SetEntry,
  // so the recorded calls show which entry was used. Entry 2 is the sampled music to switch to.
  MidiBgmTest() {
    MakeSoundLists(14, 12, 12);
    InstallFakeMidiLibrary();
    WriteSound("a.mid", "MThd");
    WriteSound("b.ogg");
    SetEntry(SOUND_BGM, 0, "a.mid", 0, 150, 30);
    SetEntry(SOUND_BGM, 1, "a.mid", 50, 0, -40);
    SetEntry(SOUND_BGM, 2, "b.ogg");
  }
};

TEST_F(MidiBgmTest, AMidiBgmStartsSilentAndRisesThroughTheMasterVolume) {
  // The first play scans the lists and adds both MIDI entries, entry 0 as list item 1 and entry 1
  // as item 2. The volume drops to -127 before the play call, so the song is quiet from its first
  // note, and the entry's pitch 150 goes out as the tempo.
  gSoundManager.Play(SOUND_BGM, 0, 1, 0, 0);
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"add 4 1 1", "add 4 1 2", "volume -127", "tempo 150",
                                                   "play 1 1 0 0 24"}))
      << "key shift 30 is clamped to 24";
  EXPECT_EQ(gSoundManager.midiListId, 1);
  EXPECT_EQ(gSystem.bgmFileName, "a.mid");
  EXPECT_EQ(gSystem.bgmPlayStart, 0);
  MidiCalls().clear();
  // A fade of 1 has the length 2, so three frames show both ends and the middle: halfway, (50 -
  // 110) x 1.27 = -76.2 is sent as -76.
  Frames(3);
  // x = 0, 50, 100 percent: (x - 110) x 1.27, the lowest values pulled up halfway past -110.
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"volume -125", "volume -76", "volume -12"}));

  MidiCalls().clear();
  gSoundManager.Play(SOUND_BGM, 1, 0, 0, 0);
  EXPECT_EQ(MidiCalls().back(), "play 1 2 0 0 -24") << "-40 is clamped to -24";
}

TEST_F(MidiBgmTest, OlderDataHalvesTheMidiVolume) {
  // The halving comes before the lowest values are pulled up. At 1 percent, (1 - 110) x 1.27 =
  // -138.4; version 210 halves that to -69.2, which is above -110 and needs no pulling up. The
  // other order would give -62 instead of -69.
  const struct {
    int version, percent;
    std::string last;
  } cases[] = {
      {211, 100, "volume -12"}, {210, 100, "volume -6"}, {211, 1, "volume -124"}, {210, 1, "volume -69"}};
  for (const auto& c : cases) {
    // Without a fresh manager and system, each later case would be a repeated request for the BGM
    // already playing. The master volume has to be set after this, since the new system replaces
    // it.
    gSoundManager = SoundManager();
    gSystem = Zere_System();
    gDataVersion = c.version;
    gSystem.bgmMasterVolume = c.percent;
    MidiCalls().clear();
    gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
    Frames(2);
    EXPECT_EQ(MidiCalls().back(), c.last) << "version " << c.version << " at " << c.percent << "%";
  }
}

TEST_F(MidiBgmTest, ASilentMidiBgmPausesAndALaterVolumeRestartsIt) {
  // The entry's volume 0 counts as 100, so the silence comes from the master volume alone. The
  // play call itself sends the pause, before a frame has run.
  gSystem.bgmMasterVolume = 0;
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  EXPECT_EQ(MidiCalls().back(), "pause");
  EXPECT_EQ(gSceneController.midiPaused, 1);
  MidiCalls().clear();
  Frames(3);
  EXPECT_EQ(MidiCalls(), std::vector<std::string>{"volume -125"}) << "paused once, the volume is left";

  gSystem.bgmMasterVolume = 100;
  MidiCalls().clear();
  // The result -10 means the request is already served and the caller plays nothing. The file
  // still goes to spare entry 4, hence list item 5, and the request's pitch 100 replaces the
  // entry's 150 as the tempo.
  EXPECT_EQ(PlaySoundByName(SOUND_BGM, 0, 0, 100, 100, 0, "a.mid"), -10) << "the same MIDI file plays";
  Frames(2);
  EXPECT_EQ(MidiCalls(),
            (std::vector<std::string>{"add 4 1 5", "tempo 100", "restart", "volume -125", "volume -12"}))
      << "restarted at the first frame of the ramp from 0% to 100%";
  EXPECT_EQ(gSceneController.midiPaused, 0);
}

TEST_F(MidiBgmTest, SwitchingToSampledMusicFadesTheMidiOutAndStopsIt) {
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  Frames(2);
  MidiCalls().clear();
  // A fade of 1 has the length 2: the song starts at -12.7 and drops by 63.5 a frame, to -76.2 and
  // then -139.7. The last value is pulled up to -125, and the stop follows in that same third
  // frame.
  gSoundManager.Play(SOUND_BGM, 2, 1, 0, 0);
  Frames(3);
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"volume -12", "volume -76", "volume -125", "stop"}))
      << "from 100% down by 127 over the fade, the lowest value pulled up";
  EXPECT_EQ(SoundOf(SOUND_BGM, 2).volume, 250);

  MidiCalls().clear();
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  gSoundManager.Play(SOUND_BGM, 0, 0, 2500, 0);
  EXPECT_EQ(MidiCalls().back(), "play 1 1 2500 0 0") << "a restart at a position has no key shift";
  MidiCalls().clear();
  // A sampled BGM is deleted inside such a call, but the MIDI song is stopped by the frame update,
  // so the frames must run before the check.
  gSoundManager.Play(SOUND_BGM, -1, 0, 0, 0);
  Frames(2);
  EXPECT_EQ(MidiCalls().back(), "stop") << "a stop without a fade still takes its one frame";
}

// "INITIALIZE" stops BGM and BGS at once: a MIDI BGM, playing or still fading out after a stop, is stopped
// in the library right away, since the reset that follows ends every fade; later frames and a stop request
// send the library no stop, pause or volume call (the reset only has the next play scan the lists again).
TEST_F(MidiBgmTest, InitializeStopsAMidiBgmAtOnce) {
  const struct {
    const char* name;
    bool fadingOut;
  } cases[] = {{"playing", false}, {"fading out", true}};
  for (const auto& c : cases) {
    gSoundManager = SoundManager();
    gSystem = Zere_System();
    gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
    Frames(2);
    if (c.fadingOut) {
      // A fade of 100 has the length 101, so after two frames the song is still sounding in the
      // library although the game has already asked for the stop.
      gSoundManager.Play(SOUND_BGM, -1, 100, 0, 0);
      Frames(2);
    }
    MidiCalls().clear();
    EXPECT_EQ(PlaySoundByName(SOUND_BGM, 0, 0, 100, 100, 0, "INITIALIZE"), -10) << c.name;
    EXPECT_EQ(MidiCalls(), std::vector<std::string>{"stop"}) << c.name;
    MidiCalls().clear();
    Frames(3);
    gSoundManager.Play(SOUND_BGM, -1, 0, 0, 0);
    Frames(3);
    EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"add 4 1 1", "add 4 1 2"}))
        << c.name << ": only the lists scanned again by the next play";
  }
}

// A MIDI BGM's volume comes from the game (its entry, the master volume, a by-name request's volume line):
// the extreme values still ramp in and fade out through the master volume without overflow (the sanitizer
// build checks it), and the outgoing song is stopped at the end of its fade.
TEST_F(MidiBgmTest, ExtremeVolumesOfAMidiBgmFadeClean) {
  for (const char* volume : {"2147483647", "-2147483648"}) {
    gSoundManager = SoundManager();
    gSystem = Zere_System();
    // The song has to be playing first: only then does the request with the extreme volume answer
    // -10 and ramp the song in place.
    gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
    Frames(2);
    EXPECT_EQ(PlaySoundByName(SOUND_BGM, 2, 0, 100, 100, 0, std::string("a.mid\n") + volume), -10) << volume;
    // A fade of 2 has the length 3 and ends on the fourth frame, so the fade out below starts from
    // the extreme volume itself.
    Frames(4);
    gSoundManager.Play(SOUND_BGM, 2, 2, 0, 0);  // the sampled BGM: the MIDI song fades out
    Frames(5);
    EXPECT_EQ(MidiCalls().back(), "stop") << volume;
  }
}

TEST_F(MidiBgmTest, WithoutMidiAMidiBgmPlaysNothingButKeepsItsId) {
  gMidiAvailable = 0;
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  EXPECT_EQ(gSystem.bgmId, 0);
  EXPECT_EQ(gSoundManager.midiPlaying, 0);
  EXPECT_TRUE(MidiCalls().empty());
}

TEST_F(MidiBgmTest, ThePositionAndLengthAreReadFromTheLibrarysRecords) {
  // The fake library answers 1000 ms per list item number, so item 3 gives 3000; the position is
  // one fixed value.
  EXPECT_EQ(MidiPlayingPositionMs(), 12345);
  EXPECT_EQ(MidiLengthMs(3), 3000);
}

}  // namespace
}  // namespace sound_test
