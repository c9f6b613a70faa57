/*
 * Tests the MIDI player with FluidSynth and an installed soundfont, judging it by the sound it
 * renders and the status it reports. A song goes from the SMF writer into a numbered list slot and
 * is played from there; Render then pulls the output, whose level Rms measures. The player, its
 * library names and its soundfont paths are shared by the whole process, so tests close it before
 * they change a list, and the fixture puts both lists back. Other tests cover the search for a
 * soundfont, the thread count and the lookup of functions by name.
 */
#include "platform/midi/midi_player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "audio_test_support.h"
#include "authoring/smf_writer.h"
#include "authoring/temp_game_folder.h"
#include "platform/midi/soundfont_places.h"

namespace {

using audio_test::RATE;
using audio_test::Render;
using audio_test::Rms;

// Two seconds of a held chord on a piano at 120 bpm (480 ticks per quarter).
std::vector<uint8_t> ChordSong() {
  test::SmfTrack track;
  track.Tempo(0, 500000).Program(0, 0, 0);
  // 1,900 of the song's 1,920 ticks: the chord is held for about 1.98 s, so it is still sounding
  // wherever the playing test listens for it.
  for (int key : {60, 64, 67}) track.Note(0, 0, key, 110, 1900);
  track.End(1920);
  return test::WriteSmf(0, 480, {track});
}

// The threads of this process.
int ThreadCount() {
  // Linux lists one directory here for each thread of the process, so counting the entries counts
  // the threads.
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return int(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

int32_t IntAt(const uint8_t* buffer, int offset) {
  int32_t v;
  std::memcpy(&v, buffer + offset, 4);
  return v;
}

class MidiPlayerTest : public audio_test::LoopbackTest {
 protected:
  // The player closes before the base fixture's own teardown. The two lists are put back because a
  // test such as RendersTheSongIntoTheSoundOutput loads without setting them.
  void TearDown() override {
    platform::CloseMidiPlayer();
    platform::SetMidiSynthLibraryNames({"libfluidsynth.so.3", "libfluidsynth.so"});
    platform::SetMidiSoundFontPaths(
        {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"});
    LoopbackTest::TearDown();
  }
};

TEST_F(MidiPlayerTest, RendersTheSongIntoTheSoundOutput) {
  ASSERT_EQ(platform::LoadMidiPlayer(), 0) << "FluidSynth or the soundfont is not installed";
  EXPECT_EQ(platform::LoadMidiPlayer(), 0) << "a second load is a no-op";
  std::vector<uint8_t> smf = ChordSong();
  EXPECT_EQ(platform::MidiOpenDevice(-1, 0), platform::MIDI_OK);
  // The last argument, 4, is the slot that the later calls for information, play and delete name
  // again.
  ASSERT_EQ(platform::MidiAddListFromMemory(smf.data(), int(smf.size()), 1, 4), platform::MIDI_OK);
  uint8_t info[36];
  ASSERT_EQ(platform::MidiGetSmfInformation(info, 36, 4), platform::MIDI_OK);
  // 1,920 ticks at 480 a quarter are four quarters of 500 ms each.
  EXPECT_EQ(IntAt(info, 4), 2000) << "length in ms";

  EXPECT_LT(Rms(Render(4096), 0, 4096), 1e-4) << "sound before anything plays";
  platform::MidiSetMasterVolume(-12);
  ASSERT_EQ(platform::MidiPlay(1, 4, 0, 0, 0), platform::MIDI_OK);
  std::vector<float> heard = Render(RATE / 2);
  // Only the second quarter of a second is measured, so silence at the start of the output does
  // not lower the level.
  EXPECT_GT(Rms(heard, RATE / 4, RATE / 2), 0.01) << "the chord is not heard";
  uint8_t status[20];
  ASSERT_EQ(platform::MidiGetPlayerStatus(status, 20), platform::MIDI_OK);
  // The first field is the state: 1 while playing, 2 while paused, 0 once stopped, as the checks
  // below go through them.
  EXPECT_EQ(IntAt(status, 0), 1);
  EXPECT_NEAR(IntAt(status, 8), 500, 80) << "position in ms (the output runs a few buffers ahead)";

  platform::MidiPause();
  Render(4096);  // what was queued before the pause
  EXPECT_LT(Rms(Render(4096), 0, 4096), 1e-6) << "heard while paused";
  platform::MidiGetPlayerStatus(status, 20);
  EXPECT_EQ(IntAt(status, 0), 2);
  platform::MidiRestart();
  // Rendering stood at about 0.5 s when the pause came, and another quarter second ends near 0.75
  // s, well before the notes are released at 1.98 s. Silence here would mean that the pause had
  // ended the notes or the song had not resumed.
  EXPECT_GT(Rms(Render(RATE / 4), RATE / 8, RATE / 4), 0.005)
      << "the held chord did not go on after the restart";

  platform::MidiStop(0);
  Render(4096);
  // The limit is looser than the paused one: 1e-3 lets a faint remainder through, where a pause
  // must give practically nothing.
  EXPECT_LT(Rms(Render(4096), 0, 4096), 1e-3) << "heard after the stop";
  platform::MidiGetPlayerStatus(status, 20);
  EXPECT_EQ(IntAt(status, 0), 0);

  EXPECT_EQ(platform::MidiDeleteListItem(4), platform::MIDI_OK);
  EXPECT_EQ(platform::MidiPlay(1, 4, 0, 0, 0), platform::MIDI_ERROR_ARGUMENT);
  // Four bytes hold the chunk name alone, with no length or header after it.
  EXPECT_EQ(platform::MidiAddListFromMemory("MThd", 4, 1, 5), platform::MIDI_ERROR_DATA);
  EXPECT_EQ(platform::MidiClearList(), platform::MIDI_OK);
}

TEST_F(MidiPlayerTest, MissingSynthesizerOrSoundFontFailsCleanly) {
  struct {
    const char* name;
    // Each case spoils one of the two lists and leaves the other usable, so the result shows which
    // of them the load missed.
    std::vector<std::string> libraries;
    std::vector<std::string> soundFonts;
    int result;  // what the load says is missing
  } cases[] = {
      {"no library",
       {"libzere-no-such-synth.so.9"},
       {"/usr/share/sounds/sf2/TimGM6mb.sf2"},
       platform::MIDI_NO_SYNTHESIZER},
      {"no soundfont",
       {"libfluidsynth.so.3", "libfluidsynth.so"},
       {"/nonexistent/zere.sf2"},
       platform::MIDI_NO_SOUNDFONT},
  };
  // A valid song, so that the refusal below can come only from the player not being loaded.
  std::vector<uint8_t> smf = ChordSong();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A load while the player is loaded does nothing and returns 0, so without this the new lists
    // would not be tried.
    platform::CloseMidiPlayer();
    platform::SetMidiSynthLibraryNames(c.libraries);
    platform::SetMidiSoundFontPaths(c.soundFonts);
    EXPECT_EQ(platform::LoadMidiPlayer(), c.result);
    EXPECT_FALSE(platform::IsMidiPlayerLoaded());
    EXPECT_EQ(platform::MidiOpenDevice(-1, 0), platform::MIDI_ERROR_NOT_LOADED);
    EXPECT_EQ(platform::MidiAddListFromMemory(smf.data(), int(smf.size()), 1, 1),
              platform::MIDI_ERROR_NOT_LOADED);
    EXPECT_EQ(platform::MidiPlay(1, 1, 0, 0, 0), platform::MIDI_ERROR_NOT_LOADED);
    uint8_t status[20] = {};
    EXPECT_EQ(platform::MidiGetPlayerStatus(status, 20), platform::MIDI_ERROR_NOT_LOADED);
    EXPECT_EQ(platform::MidiClearList(), platform::MIDI_ERROR_NOT_LOADED);
    EXPECT_LT(Rms(Render(2048), 0, 2048), 1e-6);
  }
}

// The soundfont is looked for where the distributions put it and where SDL_SOUNDFONTS says, that list first:
// a tree with the installed soundfont at one place alone loads it from there.
TEST_F(MidiPlayerTest, TheSoundFontIsFoundAtEachPlaceOfTheSystemAndTheVariable) {
  const std::string installed = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  ASSERT_TRUE(std::filesystem::exists(installed)) << "the soundfont is not installed";
  // Both ';' and ':' separate the variable's entries, and empty ones vanish: "/a.sf2;;/b.sf2:"
  // gives two paths. They stand as written, while the system's places get the root in front.
  EXPECT_EQ(platform::SoundFontPlaces("/r", "/a.sf2;;/b.sf2:"),
            (std::vector<std::string>{
                "/a.sf2", "/b.sf2", "/r/usr/share/sounds/sf2/TimGM6mb.sf2",
                "/r/usr/share/sounds/sf2/default-GM.sf2", "/r/usr/share/sounds/sf2/FluidR3_GM.sf2",
                "/r/usr/share/soundfonts/default.sf2", "/r/usr/share/soundfonts/FluidR3_GM.sf2"}));
  // "@" stands for the tree's folder; `placed` is where the soundfont lies in it (empty: nowhere).
  const struct {
    // Null means unset, leaving the system's places under the root as the only candidates.
    const char* variable;
    std::string placed;
    int result;
  } cases[] = {
      {nullptr, "usr/share/sounds/sf2/TimGM6mb.sf2", platform::MIDI_LOADED},
      {nullptr, "usr/share/sounds/sf2/FluidR3_GM.sf2", platform::MIDI_LOADED},
      {nullptr, "usr/share/soundfonts/default.sf2", platform::MIDI_LOADED},
      {nullptr, "usr/share/soundfonts/FluidR3_GM.sf2", platform::MIDI_LOADED},
      {"@/mine/gm.sf2", "mine/gm.sf2", platform::MIDI_LOADED},
      {"@/none.sf2:@/mine/gm.sf2", "mine/gm.sf2", platform::MIDI_LOADED},
      {"@/none.sf2;@/mine/gm.sf2", "mine/gm.sf2", platform::MIDI_LOADED},
      {"@/none.sf2", "", platform::MIDI_NO_SOUNDFONT},
      {nullptr, "usr/share/soundfont/default.sf2", platform::MIDI_NO_SOUNDFONT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable ? c.variable : "(unset)") + " with " + c.placed);
    test::TempGameFolder tree;
    // Cuts the trailing slash, since the places and the "@/" entries bring their own.
    const std::string root = tree.Path().substr(0, tree.Path().size() - 1);
    if (!c.placed.empty()) {
      const std::filesystem::path place = tree.PathOf(c.placed);
      std::filesystem::create_directories(place.parent_path());
      std::filesystem::create_symlink(installed, place);
    }
    std::string variable = c.variable ? c.variable : "";
    for (size_t at = variable.find('@'); at != std::string::npos; at = variable.find('@', at))
      variable.replace(at, 1, root);
    platform::CloseMidiPlayer();
    platform::SetMidiSoundFontPaths(platform::SoundFontPlaces(root, c.variable ? variable.c_str() : nullptr));
    EXPECT_EQ(platform::LoadMidiPlayer(), c.result);
  }
}

// A file SDL_SOUNDFONTS names that is no soundfont (a text file, a missing file) is passed over for the next
// place, and one line on standard error names it; the system's places are passed over without a word.
TEST_F(MidiPlayerTest, ASoundFontNamedBySdlSoundFontsThatDoesNotLoadIsNamedOnce) {
  const std::string installed = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  ASSERT_TRUE(std::filesystem::exists(installed)) << "the soundfont is not installed";
  test::TempGameFolder tree;
  const std::string text = tree.WriteFile("notes.sf2", "not a soundfont\n");
  const std::string missing = tree.PathOf("none.sf2");
  const std::string variable = text + ":" + missing;
  // The path list set below does not tell which paths the user named; the variable does, and only
  // files named there are to be reported.
  setenv("SDL_SOUNDFONTS", variable.c_str(), 1);
  platform::CloseMidiPlayer();
  // The third path does not exist either, but stands for a system place: it must be skipped
  // silently, and the installed soundfont after it ends the search.
  platform::SetMidiSoundFontPaths({text, missing, tree.PathOf("usr/share/sounds/sf2/TimGM6mb.sf2"), installed});
  testing::internal::CaptureStderr();
  const int loaded = platform::LoadMidiPlayer();
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("SDL_SOUNDFONTS");
  EXPECT_EQ(loaded, platform::MIDI_LOADED);
  for (const std::string& file : {text, missing}) {
    const std::string line =
        "midi: SDL_SOUNDFONTS names " + file + ", which is no soundfont that loads; passed over\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << "said twice: " << said;
  }
  EXPECT_EQ(said.find("/usr/share/sounds"), std::string::npos) << "a system place was named: " << said;
}

// The synthesizer starts no thread of its own: loading it with its soundfont and playing a song with a
// program change (whose samples it reads then) leaves the process's threads as they were. Read all at once,
// the samples would be read by a worker team of one thread per processor, which stays. A process of its own
// (a fresh copy of the test program), so that no earlier test's load counts.
TEST_F(MidiPlayerTest, TheSynthesizerStartsNoThreadOfItsOwn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child ends with 2 if the load fails, 1 if the thread count changed or nothing was heard,
  // and 0 otherwise. The first count comes after the fixture's setup, so threads still running
  // from there are in both numbers. _Exit leaves without the fixture's teardown or static
  // destructors.
  EXPECT_EXIT(
      {
        const int before = ThreadCount();
        if (platform::LoadMidiPlayer() != 0) std::_Exit(2);
        test::SmfTrack track;
        track.Tempo(0, 500000).Program(0, 0, 40).Note(0, 0, 67, 110, 900);
        track.End(960);
        const std::vector<uint8_t> smf = test::WriteSmf(0, 480, {track});
        platform::MidiOpenDevice(-1, 0);
        platform::MidiAddListFromMemory(smf.data(), int(smf.size()), 1, 4);
        platform::MidiPlay(1, 4, 0, 0, 0);
        const bool heard = Rms(Render(RATE / 2), RATE / 4, RATE / 2) > 0.01;
        const int after = ThreadCount();
        std::fprintf(stderr, "threads before %d, after %d, heard %d\n", before, after, int(heard));
        std::_Exit(after == before && heard ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "threads before [0-9]+, after [0-9]+, heard 1");
}

TEST_F(MidiPlayerTest, EntryPointsByName) {
  using PlayFn = int (*)(int, int, int, int, int);
  using VolumeFn = int (*)(int);
  const char* names[] = {"GGS4OpenDevice",
                         "GGS4Play",
                         "GGS4Stop",
                         "GGS4Pause",
                         "GGS4Restart",
                         "GGS4SetMasterTempo",
                         "GGS4SetMasterVolume",
                         "GGS4GetPlayerStatus",
                         "GGS4GetSmfInformation",
                         "GGS4AddListFromMemory",
                         "GGS4DeleteListItem",
                         "GGS4ClearList"};
  for (const char* name : names) EXPECT_NE(platform::FindMidiEntryPoint(name), nullptr) << name;
  EXPECT_EQ(platform::FindMidiEntryPoint("GGS4EnumList"), nullptr);
  EXPECT_EQ(platform::FindMidiEntryPoint(nullptr), nullptr);
  auto play = reinterpret_cast<PlayFn>(platform::FindMidiEntryPoint("GGS4Play"));
  auto volume = reinterpret_cast<VolumeFn>(platform::FindMidiEntryPoint("GGS4SetMasterVolume"));
  EXPECT_EQ(play, &platform::MidiPlay);
  // This call through the found pointer relies on every earlier test having closed the player in
  // TearDown.
  EXPECT_EQ(volume(-12), platform::MIDI_ERROR_NOT_LOADED) << "nothing loaded yet in this test";
}

}  // namespace
