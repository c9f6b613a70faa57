/*
 * Checks how a game starts, restarts from the title and shuts down. The first group calls the
 * parsing and sizing functions directly with tables of inputs. The second writes a small game into
 * a temporary folder, runs RunStartUp and where needed RunTitleRestart or ShutdownAndExit on it,
 * then reads the results back from global state, "Zere.ini" and the recorded message boxes.
 * Because start-up leaves its results in globals, the run fixture puts them back after each test,
 * and a title restart here follows a successful start-up on the same RunState. Process exits are
 * caught as exceptions, so the test goes on after them.
 */
#include "runtime/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "data/database.h"
#include "files/beneath.h"
#include "files/held_folder.h"
#include "messages/translate.h"
#include "platform/graphics/blend.h"
#include "platform/midi/midi_player.h"
#include "platform/platform.h"
#include "platform/system/launcher.h"
#include "platform/window.h"
#include "recorded_draws.h"
#include "runtime/debug_log.h"
#include "runtime/game_folder.h"
#include "runtime/play_scene.h"
#include "runtime/shutdown.h"
#include "runtime/step_list.h"
#include "runtime/title_restart.h"
#include "state/program_end.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"
#include "support/scoped_env.h"

namespace {

class StartUpTest : public test::FreshGameTest {};

// The folder after "-f" loses its leading slashes and gains a final one, so "/Extra" becomes
// "Extra/", while a name that ends up empty stays empty and gets no slash. With several "-f" the
// last wins: "One" then "Two" gives "Two/".
TEST_F(StartUpTest, CommandLineTokensSetTestPlayAndTheDataFolder) {
  const struct {
    std::vector<std::string> tokens;
    int32_t testPlay;
    std::string dataFolder;
  } cases[] = {
      {{}, 0, "Data/"},
      {{"Test_Of_Main"}, 1, "Data/"},
      {{"-f", "MyData"}, 0, "MyData/"},
      {{"-f", "One", "Test_Of_Main", "-f", "Two"}, 1, "Two/"},
      {{"-f"}, 0, ""},                  // the game folder itself
      {{"-f", "/Extra"}, 0, "Extra/"},  // leading slashes count from the game folder
      {{"-f", "//"}, 0, ""},
      {{"-f", "My Data"}, 0, "My Data/"},         // a path with blanks stays one token
      {{"", "Test_Of_Main"}, 0, "Data/"},         // examining stops at the first empty token
      {{"test_of_main", "-F", "x"}, 0, "Data/"},  // tokens are case-sensitive
  };
  for (const auto& c : cases) {
    const CommandLineSettings s = ParseCommandLine(c.tokens);
    EXPECT_EQ(s.testPlay, c.testPlay) << ::testing::PrintToString(c.tokens);
    EXPECT_EQ(s.dataFolder, c.dataFolder) << ::testing::PrintToString(c.tokens);
  }
  // Forty fillers put "Test_Of_Main" at position 41, one past the examined range.
  std::vector<std::string> many(40, "x");
  many.push_back("Test_Of_Main");
  EXPECT_EQ(ParseCommandLine(many).testPlay, 0) << "only the first 40 tokens are examined";
  // With 39 fillers, "-f" is token 40 and "Far" is token 41. The limit applies to the token being
  // examined, not to the argument it takes.
  std::vector<std::string> fortieth(39, "x");
  fortieth.insert(fortieth.end(), {"-f", "Far"});
  EXPECT_EQ(ParseCommandLine(fortieth).dataFolder, "Far/") << "\"-f\" as the 40th token takes the next one";
  EXPECT_FALSE(AsksForDebugWindow(many));
  EXPECT_TRUE(AsksForDebugWindow({"a", "Use_Debug_Window"}));
}

// Every word the start-up does not use: the game folder, the examined tokens (exact, the first 40 up to the
// first empty one) and the folder after an examined "-f" are used.
TEST_F(StartUpTest, WordsStartUpDoesNotUseAreIgnored) {
  // The game folder takes one of the forty places too: "Game" and 39 tokens fill them, so
  // "Use_Debug_Window" is word 41 and goes unused.
  std::vector<std::string> fortyOne = {"Game"};
  fortyOne.insert(fortyOne.end(), 39, "Test_Of_Main");
  fortyOne.push_back("Use_Debug_Window");
  // "Game" and 38 tokens make 39 words, "-f" is the 40th, and "Far" is used as its folder although
  // it is the 41st. "Other" is the 42nd and is ignored.
  std::vector<std::string> fortiethF = {"Game"};
  fortiethF.insert(fortiethF.end(), 38, "Test_Of_Main");
  fortiethF.insert(fortiethF.end(), {"-f", "Far", "Other"});
  // These lists include the game folder, which is the first word that is neither a known token nor
  // the argument of "-f". In {"-f", "Data2", "Game"} that is "Game", though it stands last. Once
  // the folder is taken, a further plain word such as "Other" is ignored.
  const struct {
    const char* what;
    std::vector<std::string> words, ignored;
  } cases[] = {
      {"nothing", {}, {}},
      {"every kind of word used", {"Game", "Test_Of_Main", "-f", "My Data", "Use_Debug_Window"}, {}},
      {"the folder after -f comes first", {"-f", "Data2", "Game"}, {}},
      {"a token in the wrong case", {"Game", "test_of_main"}, {"test_of_main"}},
      {"a token after an empty word", {"Game", "", "Test_Of_Main"}, {"Test_Of_Main"}},
      {"-f after an empty word, and its folder", {"Game", "", "-f", "X"}, {"-f", "X"}},
      {"a second folder", {"Game", "Other"}, {"Other"}},
      {"the 41st word", fortyOne, {"Use_Debug_Window"}},
      {"-f as the 40th word takes the 41st", fortiethF, {"Other"}},
  };
  for (const auto& c : cases) EXPECT_EQ(IgnoredWords(c.words), c.ignored) << c.what;
}

// A width of 851 lies 3 from both 848 and 854, and the tie has to go to 848. A size of 320x240
// comes out doubled with scale 2 even without snapping, and 330x250 reaches the same result with
// snapping on. Without snapping, an unusual size such as 900x500 is kept.
TEST_F(StartUpTest, ScreenSizeSnapsToTheNearestStandardSize) {
  const struct {
    int32_t w, h;
    bool snap;
    ScreenSize expected;
  } cases[] = {
      {320, 240, false, {640, 480, 2}}, {640, 480, false, {640, 480, 1}},   {900, 500, false, {900, 500, 1}},
      {800, 608, true, {800, 600, 1}},  {900, 500, true, {854, 480, 1}},    {851, 480, true, {848, 480, 1}},
      {330, 250, true, {640, 480, 2}},  {1920, 1440, true, {1280, 960, 1}},
  };
  for (const auto& c : cases) {
    const ScreenSize s = ChooseScreenSize(c.w, c.h, c.snap);
    EXPECT_EQ(s.width, c.expected.width) << c.w << "x" << c.h << " snap " << c.snap;
    EXPECT_EQ(s.height, c.expected.height) << c.w << "x" << c.h << " snap " << c.snap;
    EXPECT_EQ(s.scale, c.expected.scale) << c.w << "x" << c.h << " snap " << c.snap;
  }
}

// The step is 60 divided by the rate in whole numbers, held to the range 1 to 60: 60/45 gives 1,
// 60/20 gives 3, and 60/61 would give 0 but is raised to 1. A rate of zero or below gives 60,
// which also keeps the division away from zero.
TEST_F(StartUpTest, FrameStepFromTheStoredFrameRate) {
  const struct {
    int8_t fps;
    int32_t step;
  } cases[] = {{0, 60}, {1, 60}, {-128, 60}, {-1, 60}, {30, 2}, {60, 1}, {45, 1}, {20, 3}, {61, 1}, {127, 1}};
  // The cast makes the message show a number, since an int8_t sent to a stream prints as a
  // character.
  for (const auto& c : cases) EXPECT_EQ(FrameStepFor(c.fps), c.step) << "frame rate byte " << int(c.fps);
}

// Kept at namespace scope so that the observer, a lambda without captures, can add to it.
std::vector<std::string> gSteps;

// Start-up and the title restart on a writer-made game, with the order of their steps recorded.
class StartUpRunTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    gSteps.clear();
    gRuntimeStepObserver = [](const char* name) { gSteps.push_back(name); };
  }
  // Start-up changes globals that outlive the fixture, so they are set back here for the next
  // test. The observer goes first, so nothing is recorded during the clean-up.
  void TearDown() override {
    gRuntimeStepObserver = nullptr;
    platform::PlatformQuit();
    gLanguage = savedLanguage_;
    gTestPlay = 0;
    gFrameSkipSetting = 0;
    gWindowMode = 1;
    test::ResetGlobalDatabases();
    gSystem = Zere_System();
    gSceneController = SceneController();
  }
  // Gives a new RunState for one start, with the game folder as its first token and the window
  // hidden. Tests add further tokens behind the folder.
  RunState State() {
    RunState state;
    state.tokens = {game_.Path()};
    state.hiddenWindow = true;
    return state;
  }
  // Read while the fixture is constructed, before SetUp and the test body can change the language.
  int32_t savedLanguage_ = gLanguage.load();
  test::TempGameFolder game_;
  // Built from game_, so it must stay declared after it: members are constructed in order of
  // declaration and destroyed in reverse.
  test::DatabaseFolderScope folders_{game_};
  test::MessageBoxRecorder boxes_;
};

TEST_F(StartUpRunTest, StartUpAndTitleRestartRunTheirStepsInOrderAndLoadTheGame) {
  // These values are chosen so that the derived ones differ from them: 30 frames per second gives
  // a frame step of 2, and a height of 608 snaps to 600.
  test::SmallGame small;
  small.framesPerSecond = 30;
  small.screenWidth = 800, small.screenHeight = 608;
  test::WriteSmallGame(game_, small);
  game_.WriteFile("Zere.ini", "FrameSkip=1\r\n");
  RunState state = State();
  ASSERT_TRUE(RunStartUp(state));
  EXPECT_EQ(gSteps, (std::vector<std::string>{"command line", "folders", "sound library", "data location",
                                              "basic data", "screen", "Zere.ini", "platform start",
                                              "fonts and preload", "debug window", "MIDI", "databases"}));
  EXPECT_EQ(gZereFolder, game_.Path());
  EXPECT_EQ(gDataPath, game_.Path() + "Data/");
  EXPECT_EQ(gFrameStep, 2);
  EXPECT_EQ(gScreenWidth, 800);
  EXPECT_EQ(gScreenHeight, 600);
  EXPECT_TRUE(state.firstPass);
  // Twenty characters cover exactly the first two lines: "[DEFAULT]" and its line end are 11,
  // "Start=0" and its line end are 9.
  EXPECT_EQ(game_.ReadFile("Zere.ini").substr(0, 20), "[DEFAULT]\r\nStart=0\r\n") << "the marker is cleared";
  EXPECT_NE(game_.ReadFile("Zere.ini").find("\r\nFrameSkip=0\r\n"), std::string::npos)
      << "start-up writes frame skip 0 whatever was read";

  gSteps.clear();
  // A value other than zero, so that the check for 0 after the restart shows that the state was
  // really replaced.
  gSystem.frameCounter = 55;
  PlayScene scene;
  // The state refers to the local scene, which therefore has to be set before the restart and live
  // as long as the state uses it.
  state.scene = &scene;
  RunTitleRestart(state);
  EXPECT_EQ(gSteps, (std::vector<std::string>{"old interpreters", "screens and caches", "basic data",
                                              "common events", "sounds", "databases, fonts and icons",
                                              "fresh game state", "start position and tilesets",
                                              "interpreters"}));
  EXPECT_FALSE(state.firstPass);
  EXPECT_EQ(gSceneController.sceneState, SCENE_PLAY);
  EXPECT_EQ(gSceneController.transferMapId, small.startMap);
  // The map start is stored in whole tiles and the transfer position counts half tiles, hence the
  // factor 2.
  EXPECT_EQ(gSceneController.transferX, 2 * small.startX);
  EXPECT_EQ(gSceneController.transferY, 2 * small.startY);
  EXPECT_EQ(gCommonEvents.size(), size_t(small.commonEvents));
  EXPECT_EQ(gSystem.frameCounter, 0) << "a fresh Zere_System";
  EXPECT_EQ(gSystem.frameSkipMode, 1) << "the frame-skip mode read at start-up";
  EXPECT_EQ(gSystem.drawRatio, 0.5f);
  EXPECT_EQ(gChangeableDatabase.kind, DATABASE_KIND_CHANGEABLE);
  // Compares addresses: the changeable database must refer to the live global system database, not
  // to a copy of it.
  EXPECT_EQ(gChangeableDatabase.systemDatabase, &gSystemDatabase);
  EXPECT_EQ(gChangeableDatabase.types.size(), size_t(small.changeableTypes));
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(StartUpRunTest, TitleRestartNamesCommonEventsAndEndsTheProgramWithoutThem) {
  test::WriteSmallGame(game_);
  // Two events share a name and one has none. The map must end with the single entry "same",
  // pointing to index 2, so an empty name gets no entry.
  std::vector<CommonEvent> events(3);
  events[0].name = "same", events[1].name = "", events[2].name = "same";
  game_.WriteFile("Data/BasicData/CommonEvent.dat",
                  test::WriteCommonEventFile(events, test::PlainUtf8File()));
  RunState state = State();
  ASSERT_TRUE(RunStartUp(state));
  PlayScene scene;
  state.scene = &scene;
  RunTitleRestart(state);
  // The size is checked before the lookup below, because operator[] would itself add a missing
  // name and change the count.
  EXPECT_EQ(gCommonEventNameMap.size(), 1u);
  EXPECT_EQ(gCommonEventNameMap["same"], 2) << "the later of two events of one name";

  // The first restart has already loaded this file. Removing it now shows that a restart reads the
  // common events from disk again and does not fall back on those in memory.
  std::remove(game_.PathOf("Data/BasicData/CommonEvent.dat").c_str());
  // While the trap lives, a process exit arrives as a ProcessExit exception. The ADD_FAILURE below
  // is therefore reached just when the restart returns normally.
  test::ExitTrap exitTrap;
  try {
    RunTitleRestart(state);
    ADD_FAILURE() << "a game without common events must end";
  } catch (const test::ProcessExit& exit) {
    EXPECT_NE(exit.code, 0) << "a failure that ends the program exits with a failure code";
  }
  // The name of the failing step is the last one recorded, so no later step began.
  EXPECT_EQ(gSteps.back(), "common events");
}

// An unused word is named once on standard error, and play goes on as without it.
TEST_F(StartUpRunTest, AnIgnoredWordIsNamedOnceAndStartUpGoesOn) {
  test::WriteSmallGame(game_);
  RunState state = State();
  // The first word fails by its case. The empty word then ends the examination, so the correctly
  // spelled "Test_Of_Main" behind it is ignored as well and test play stays 0.
  state.tokens.insert(state.tokens.end(), {"test_of_main", "", "Test_Of_Main"});
  testing::internal::CaptureStderr();
  // The result is kept and checked after the capture has ended, so that a failed check cannot
  // leave standard error captured.
  const bool started = RunStartUp(state);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(started);
  EXPECT_EQ(gTestPlay, 0);
  for (const std::string word : {"test_of_main", "Test_Of_Main"}) {
    const std::string line = "zere: ignoring '" + word + "'\n";
    const size_t at = err.find(line);
    EXPECT_NE(at, std::string::npos) << err;
    // Searches on from just behind the first match. If there was none, npos + 1 wraps to 0, and
    // the whole text is searched again without a false second hit.
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "named more than once: " << err;
  }
}

TEST_F(StartUpRunTest, MissingDataStopsWithTheMessageAndAFailedStartIsReported) {
  // Without game data there is no language to load, so this setting decides that the first box is
  // in English.
  gLanguage = 1;
  RunState state = State();
  EXPECT_FALSE(RunStartUp(state)) << "a folder without data";
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].title, "Error!");
  // rfind with position 0 can match just at the start, so this tests for a prefix and leaves the
  // rest of the text free.
  EXPECT_EQ(
      boxes_.Boxes()[0].text.rfind("The following game data folder could not be found, abort startup.", 0),
      0u)
      << boxes_.Boxes()[0].text;

  test::WriteSmallGame(game_);
  // "Start=1" is the marker a start leaves behind when it does not finish; a completed start
  // clears it to 0. The window flag 0 asks for full screen, so the windowed mode checked below
  // must come from the recovery.
  game_.WriteFile("Zere.ini", "Start=1\r\nWindowModeFlag=0\r\n");
  ASSERT_TRUE(RunStartUp(state));
  // The recorder still holds the box of the first start, so the new one is the second.
  ASSERT_EQ(boxes_.Boxes().size(), 2u);
  EXPECT_EQ(boxes_.Boxes()[1].title, "起動中です、初期化処理を行っています");
  // The advice names only what exists on this system: the soft-mode line of "Zere.ini".
  EXPECT_EQ(
      boxes_.Boxes()[1].text,
      "前回の起動失敗を検知しました。\r\nこのあと起動に失敗した場合は、【ゲームを閉じた後】、以下をお試しくだ"
      "さい。\r\n\r\n-「Zere.ini」を開き「SoftModeFlag」の行を「SoftModeFlag=1」に書き替える。");
  EXPECT_EQ(gWindowMode, 1) << "after a failed start the game runs in a window";
}

// A game that plays MIDI where the synthesizer or the soundfont is missing: the box names what is missing,
// in the game's language, with its one button, and the game starts without MIDI.
TEST_F(StartUpRunTest, AMissingSynthesizerOrSoundfontIsNamedInTheMidiBox) {
  // The soundfont cases need this library to load on the machine, so that the soundfont is the
  // part found missing.
  const std::string synth = "libfluidsynth.so.3";
  const std::string font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  const std::string noFont = game_.PathOf("none.sf2");
  const struct {
    int8_t language;
    std::string library, soundFont, title, text;
  } cases[] = {
      {0, "libzere-no-such-synth.so", font, "初期化失敗",
       "MIDI再生に使うソフトウェアシンセサイザー FluidSynth（libfluidsynth）が見つかりませんでした。\r\n"
       "MIDI再生なしで起動します。"},
      {1, "libzere-no-such-synth.so", font, "Initialization failed",
       "The software synthesizer FluidSynth (libfluidsynth), which plays MIDI, could not be found.\r\n"
       "Starting without MIDI playback."},
      {0, synth, noFont, "初期化失敗",
       "MIDI再生に使う General MIDI のサウンドフォントが見つかりませんでした。\r\n探した場所： " + noFont +
           "\r\nMIDI再生なしで起動します。"},
      {1, synth, noFont, "Initialization failed",
       "No General MIDI soundfont for MIDI playback could be found.\r\nLooked for: " + noFont +
           "\r\nStarting without MIDI playback."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    test::SmallGame small;
    small.midi = 1;
    small.language = c.language;
    test::WriteSmallGame(game_, small);
    // Closed before the search lists change, so that the coming start has to look for the library
    // and the soundfont by the new lists.
    platform::CloseMidiPlayer();
    platform::SetMidiSynthLibraryNames({c.library});
    platform::SetMidiSoundFontPaths({c.soundFont});
    // A recorder for this case alone, so that the count of one box below does not include those of
    // earlier cases.
    test::MessageBoxRecorder boxes;
    RunState state = State();
    const bool started = RunStartUp(state);
    // The usual search lists come back before the checks, because a failing ASSERT leaves the test
    // at once and would pass the changed lists on to later tests.
    platform::SetMidiSynthLibraryNames({"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"});
    platform::SetMidiSoundFontPaths(
        {font, "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"});
    platform::PlatformQuit();
    EXPECT_TRUE(started);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].title, c.title);
    EXPECT_EQ(boxes.Boxes()[0].text, c.text);
    EXPECT_EQ(boxes.Boxes()[0].kind, platform::MB_KIND_OK) << "the start goes on either way: one button";
    EXPECT_EQ(gMidiAvailable, 0);
  }
}

// A flag of 0 means full screen, where the debug window stays closed despite the token. Both 1 and
// -1 let it open.
TEST_F(StartUpRunTest, DebugWindowTokenOpensTheWindowUnlessTheGameRunsFullScreen) {
  test::WriteSmallGame(game_);
  const struct {
    const char* ini;
    int32_t open;
  } cases[] = {{"WindowModeFlag=0\r\n", 0}, {"WindowModeFlag=1\r\n", 1}, {"WindowModeFlag=-1\r\n", 1}};
  for (const auto& c : cases) {
    game_.WriteFile("Zere.ini", c.ini);
    RunState state = State();
    state.tokens.push_back("Use_Debug_Window");
    ASSERT_TRUE(RunStartUp(state));
    EXPECT_EQ(gDebugWindowOpen, c.open) << c.ini;
    if (gDebugWindowOpen) CloseDebugWindow();
    platform::PlatformQuit();
  }
}

TEST_F(StartUpRunTest, ShutdownWritesTheLiveFrameSkipModeAndExitsWithTheCode) {
  test::WriteSmallGame(game_);
  RunState state = State();
  ASSERT_TRUE(RunStartUp(state));
  // Start-up has just written frame skip 0 to the file, so the 2 found there later can come just
  // from the live mode at shutdown.
  gSystem.frameSkipMode = 2;
  test::ExitTrap exitTrap;
  // Differs from the code passed to ShutdownAndExit, so the check below fails if no exit takes
  // place.
  int code = -100;
  try {
    ShutdownAndExit(3);
  } catch (const test::ProcessExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 3);
  const std::string ini = game_.ReadFile("Zere.ini");
  EXPECT_EQ(ini.substr(0, 20), "[DEFAULT]\r\nStart=0\r\n");
  EXPECT_NE(ini.find("\r\nFrameSkip=2\r\n"), std::string::npos) << ini;
  EXPECT_FALSE(platform::PlatformIsRunning());
}

TEST_F(StartUpRunTest, ShutdownAfterAStartThatStoppedLeavesThePlayersZereIniAlone) {
  const std::string ini = "[DEFAULT]\r\nSoftModeFlag=1\r\nWindowModeFlag=0\r\nProxy=my.proxy\r\n";
  game_.WriteFile("Zere.ini", ini);
  // The flag is global and may still be set by an earlier test in this process. This start stops
  // over the data folder before it reaches the "Zere.ini" step, so the flag must remain false for
  // shutdown to leave the file alone.
  gZereIniRead = false;  // a fresh process
  RunState state = State();
  ASSERT_FALSE(RunStartUp(state)) << "a folder without data";
  test::ExitTrap exitTrap;
  try {
    ShutdownAndExit(1);
  } catch (const test::ProcessExit&) {
  }
  EXPECT_EQ(game_.ReadFile("Zere.ini"), ini) << "settings that were never read are not written back";
}

TEST_F(StartUpRunTest, TitleRestartTakesAStartPositionBeyondTheRangeOfHalfTilesAtItsEdge) {
  test::SmallGame small;
  // Each value fits 32 bits but its double does not: 3,000,000,000 is above INT32_MAX and
  // -3,000,000,000 below INT32_MIN. The position has to stop at the limit and not wrap round to
  // the other sign.
  small.startX = 1'500'000'000, small.startY = -1'500'000'000;
  test::WriteSmallGame(game_, small);
  RunState state = State();
  ASSERT_TRUE(RunStartUp(state));
  PlayScene scene;
  state.scene = &scene;
  RunTitleRestart(state);
  EXPECT_EQ(gSceneController.transferX, INT32_MAX);
  EXPECT_EQ(gSceneController.transferY, INT32_MIN);
}

// The number of this process's descriptors open on `folder`.
size_t DescriptorsOn(const std::string& folder) {
  struct stat want {};
  if (stat(folder.c_str(), &want) != 0) return 0;
  size_t count = 0;
  // stat follows each entry to what the descriptor has open, and comparing device and inode finds
  // the folder under whatever spelling it was opened. The descriptor the iterator itself uses is
  // on the listing, so it does not match.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat st {};
    count += stat(entry.path().c_str(), &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino;
  }
  return count;
}

// A restart hands the new instance the game folder's descriptor N, named "/proc/self/fd/N" as the game
// folder; the new instance holds the folder anew and closes N. So one descriptor of the folder is open after
// two restarts, as after the first start. The handover is played as the program start leaves it: N open
// without close-on-exec, the old instance's own descriptors gone with it.
TEST_F(StartUpRunTest, TwoRestartsLeaveOneDescriptorOfTheGameFolder) {
  test::WriteSmallGame(game_);
  RunState state = State();
  ASSERT_TRUE(RunStartUp(state));
  EXPECT_EQ(DescriptorsOn(game_.Path()), 1u) << "after the first start";
  for (int restart = 1; restart <= 2; ++restart) {
    platform::PlatformQuit();
    // F_DUPFD gives a copy without close-on-exec. It must be made before ReleaseHeldFolders, which
    // closes the descriptor being copied.
    const int handed = fcntl(GameFolderDescriptor(), F_DUPFD, 0);
    ASSERT_GE(handed, 0);
    ReleaseHeldFolders();
    RunState next = State();
    next.tokens = WithGameFolder(next.tokens, "/proc/self/fd/" + std::to_string(handed));
    ASSERT_TRUE(RunStartUp(next)) << "restart " << restart;
    // A count of 2 would mean that the new instance kept the handed descriptor beside its own,
    // adding one with each restart.
    EXPECT_EQ(DescriptorsOn(game_.Path()), 1u) << "descriptors of the game folder after restart " << restart;
  }
}

// The launcher is set as a plain function, so what it receives is passed to the test through these
// globals.
std::vector<std::string> gRelaunched;
std::string gRelaunchedName;
bool RecordRelaunch(const std::vector<std::string>& args, const std::string& inheritName) {
  gRelaunched = args, gRelaunchedName = inheritName;
  return true;
}

// A game reached as "<folder>-named", a link beside its folder, whose data folder is an absolute link written
// with that spelling. However the player spells the link (from the working folder or from the root, with
// "./", "//", a final "/." or a ".." that the shell takes by the text), the game starts, and a restart hands
// the new instance the descriptor and the spelling cleaned, so the new instance (named "/proc/self/fd/N")
// starts the same. Names are resolved with openat2 or walked, the two taking turns.
TEST_F(StartUpRunTest, ARestartKeepsThePlayersSpellingOfTheGameFolder) {
  test::WriteSmallGame(game_);
  // The final slash is cut off so that filename() and parent_path() below yield the folder's name
  // and its parent.
  const std::filesystem::path folder =
      std::filesystem::canonical(game_.Path().substr(0, game_.Path().size() - 1));
  const std::string parent = folder.parent_path().string();
  const std::string link = folder.filename().string() + "-named";
  const std::string named = parent + "/" + link;
  std::filesystem::create_symlink(folder, named);
  // The link lies beside the temporary folder, not inside it, so it has to be removed separately.
  // A destructor does this even when an ASSERT leaves the test early, and the error_code form of
  // remove keeps it from throwing.
  struct Restore {  // however the test ends
    std::string link;
    ~Restore() {
      gBeneathWalkOnly = false;
      platform::SetInstanceLauncher(nullptr);
      std::error_code error;
      std::filesystem::remove(link, error);
    }
  } restore{named};
  std::filesystem::rename(folder / "Data", folder / "RealData");
  // The target starts with the link's spelling, not the canonical path, so the data can be found
  // just while start-up knows that spelling.
  std::filesystem::create_symlink(named + "/RealData", folder / "Data");
  // The link's folder as reached from the working folder.
  const std::string here = std::filesystem::relative(parent, std::filesystem::current_path()).string();
  ASSERT_NE(here.front(), '/');
  // Each of these must clean to the same absolute path. In the last, "/./" drops out and ".."
  // cancels the link name before it, which leaves the relative folder, the link name and a final
  // slash to remove.
  const struct {
    std::string typed;
    bool walk;  // names resolved by walking them, not by openat2
  } spellings[] = {
      {named, false},
      {here + "/" + link, true},
      {"./" + here + "/" + link, false},
      {parent + "//" + link, true},
      {named + "/.", false},
      {named + "/../" + link, true},
      {here + "/" + link + "/./../" + link + "/", false},
  };
  platform::SetInstanceLauncher(&RecordRelaunch);
  for (const auto& [typed, walk] : spellings) {
    SCOPED_TRACE(std::string(walk ? "the walk: " : "openat2: ") + typed);
    gBeneathWalkOnly = walk;
    RunState state = State();
    state.tokens = {typed};
    ASSERT_TRUE(RunStartUp(state)) << "the first start stopped: "
                                   << (boxes_.Boxes().empty() ? "" : boxes_.Boxes().back().text);
    const int held = GameFolderDescriptor();
    // Emptied in each round, so that arguments from the round before cannot pass for a new
    // relaunch.
    gRelaunched.clear();
    // Makes the shutdown below hand over to the launcher before it exits.
    gRestartRequested = true;
    {
      test::ExitTrap exitTrap;
      try {
        ShutdownAndExit(0);
      } catch (const test::ProcessExit&) {
      }
    }
    ASSERT_FALSE(gRelaunched.empty());
    EXPECT_EQ(gRelaunched[GameFolderWord(gRelaunched)], "/proc/self/fd/" + std::to_string(held));
    EXPECT_EQ(gRelaunchedName, named) << "the spelling handed over";

    // The new instance, as the program start leaves it: the descriptor open, the spelling in its environment.
    const int handed = fcntl(held, F_DUPFD, 0);
    // The held descriptor is still open after the shutdown, as the new instance needs it. The copy
    // takes its place before the old instance's own are released.
    ASSERT_GE(handed, 0);
    ReleaseHeldFolders();
    test::ScopedEnv spelling("ZERE_HANDED_OVER_NAME", gRelaunchedName.c_str());
    RunState next = State();
    // The recorded words name the old descriptor number, so the folder word is replaced with that
    // of the copy.
    next.tokens = WithGameFolder(gRelaunched, "/proc/self/fd/" + std::to_string(handed));
    EXPECT_TRUE(RunStartUp(next)) << "the restarted instance stopped: "
                                  << (boxes_.Boxes().empty() ? "" : boxes_.Boxes().back().text);
    EXPECT_EQ(GameFolderAsGiven(), named);
    platform::PlatformQuit();
    ReleaseHeldFolders();
  }
}

}  // namespace

namespace {

// The value of the sound library's log level when start-up's first step began.
std::string gLogLevelAtFirstStep;

// The libraries' environment is set before start-up's first step: the steps read data on worker threads,
// and the environment must not change beside them. A value the user set is kept.
TEST_F(StartUpRunTest, TheSoundLibraryLogLevelIsSetBeforeTheFirstStep) {
  test::WriteSmallGame(game_, test::SmallGame());
  // Null stands for a variable the user has not set. The cast gives both list elements the type
  // const char*, without which the list's type could not be deduced.
  for (const char* user : {static_cast<const char*>(nullptr), "3"}) {
    test::ScopedEnv logLevel("ALSOFT_LOGLEVEL", user);
    gLogLevelAtFirstStep = "not run";
    // Replaces the recorder installed by SetUp, so gSteps stays empty here; TearDown removes this
    // one too. "not run" and "unset" tell a step that never came from a variable that was missing.
    gRuntimeStepObserver = [](const char* name) {
      if (std::string(name) != "command line") return;
      const char* value = std::getenv("ALSOFT_LOGLEVEL");
      gLogLevelAtFirstStep = value ? value : "unset";
    };
    RunState state = State();
    ASSERT_TRUE(RunStartUp(state));
    EXPECT_EQ(gLogLevelAtFirstStep, user ? user : "0");
    platform::PlatformQuit();
  }
}

TEST_F(StartUpRunTest, SmoothScalingOfTheGameReachesEveryFlipWhateverTheDrawsSample) {
  for (int8_t smooth : {1, 0}) {
    test::SmallGame small;
    small.smoothScaling = smooth;
    test::WriteSmallGame(game_, small);
    RunState state = State();
    ASSERT_TRUE(RunStartUp(state));
    EXPECT_EQ(platform::GetScreenScalingMode(),
              smooth ? platform::SAMPLING_BILINEAR : platform::SAMPLING_NEAREST);
    {
      test::ScopedRecordingGraphics recording;
      // The sampling mode for draws is set to the opposite of the game's scaling, so a flip that
      // followed it would record the wrong argument.
      platform::SetSamplingMode(smooth ? platform::SAMPLING_NEAREST : platform::SAMPLING_BILINEAR);
      platform::FlipScreen();
      const auto flips = test::CallsNamed("FlipScreen");
      ASSERT_EQ(flips.size(), 1u);
      EXPECT_EQ(flips[0].args, std::vector<double>{double(smooth)}) << "byte 18 = " << int(smooth);
    }
    // Runs after the inner block, so the recording graphics are gone before the platform quits.
    platform::PlatformQuit();
  }
}

}  // namespace
