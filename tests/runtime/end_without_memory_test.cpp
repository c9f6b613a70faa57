// Memory that stays refused: once an allocation of the main thread is refused, every later one is too. The
// run still ends as the program ends it, in a child process that exits for real (its exit handlers and the
// static objects' destructors run under the refusal as well).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "authoring/game_writer.h"
#include "authoring/sound_writers.h"
#include "authoring/temp_game_folder.h"
#include "folder_files.h"
#include "platform/audio/sound.h"
#include "platform/hooks.h"
#include "platform/platform.h"
#include "runtime/run_zere.h"
#include "runtime/shutdown.h"
#include "runtime/step_list.h"
#include "sound/sound_manager.h"
#include "support/allocation_limit.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"

namespace {

constexpr char kFolderVariable[] = "ZERE_TEST_END_FOLDER";
const char* gRefuseAtStep = nullptr;
bool gWindowOpenAtRefusal = false;

// Every allocation of this thread is refused from here to the process's end.
void RefuseFromNow() {
  gWindowOpenAtRefusal = platform::PlatformIsRunning();
  new test::RefuseFromNowOn;  // never ended: the exit handlers run under it too
}
[[noreturn]] void RefuseFromHere() {
  RefuseFromNow();
  throw std::bad_alloc();
}

// The process ends with its status, or with 50 more where the window open when memory ran out was torn
// down (the window library needs memory of its own for that).
void EndAndTellTheWindow(int status) {
  std::_Exit(gWindowOpenAtRefusal && !platform::PlatformIsRunning() ? 50 + status : status);
}

// The child: plays the game of the folder that the parent named until the refusal (at the start-up or title
// restart step `step`, in the second frame when null, or from the start of the end after ten frames when
// "end"), then ends as zere does. Its standard error goes to "stderr.txt" in the game folder.
[[noreturn]] void PlayUntilMemoryIsGone(const char* step) {
  const std::string folder = std::getenv(kFolderVariable);
  dup2(open((folder + "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), STDERR_FILENO);
  static test::MessageBoxRecorder boxes;
  static test::ScriptedModalWait wait;
  gRefuseAtStep = step;
  gRuntimeStepObserver = [](const char* name) {
    if (gRefuseAtStep && std::strcmp(name, gRefuseAtStep) == 0) RefuseFromHere();
  };
  platform::GetHooks().exitProcess = &EndAndTellTheWindow;
  RunOptions options;
  options.hiddenWindow = true;
  options.onPass = [step](int pass) {
    if (!step && pass == 1) RefuseFromHere();
    return pass < 10;
  };
  const int status = RunZere({folder}, options) == 0 ? 0 : 1;
  if (step && std::strcmp(step, "end") == 0) RefuseFromNow();
  ShutdownAndExit(status);
}

class EndWithoutMemoryTest : public test::FreshGameTest {};

// Status 1, the text once on standard error, the saves as they were, "Zere.ini" written with the run's
// end values (the settings it read, "Start" 0, the live frame-skip mode) and the window left to the system:
// a run refused before it read the file leaves it as it was. Memory refused only in the end of a run that
// played its frames ends it the same way.
TEST_F(EndWithoutMemoryTest, TheRunEndsWithItsTextAndStatusOneWhenMemoryStaysRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string kText = "The game ends because it ran out of memory.\n";
  const std::string kIni = "[DEFAULT]\r\nFrameSkip=1\r\nProxy=proxy.example\r\n";
  const struct {
    const char* what;
    const char* step;
    const char* iniLine;  // a line the file holds at the end; null: the file as it was
  } cases[] = {
      {"in a frame", nullptr, "\r\nFrameSkip=1\r\nProxy=proxy.example\r\n"},
      {"at start-up", "databases", "\r\nStart=0\r\nSoftModeFlag=0\r\n"},
      {"at the title restart", "start position and tilesets", "\r\nFrameSkip=1\r\nProxy=proxy.example\r\n"},
      {"at start-up, before the settings are read", "screen", nullptr},
      {"in the end of a run that played", "end", "\r\nFrameSkip=1\r\nProxy=proxy.example\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<test::TempGameFolder> game;
    if (!testing::internal::InDeathTestChild()) {  // the child runs this body again: it takes the parent's
      game = std::make_unique<test::TempGameFolder>();
      test::SmallGame small;
      small.language = 1;
      test::WriteSmallGame(*game, small);
      game->WriteFile("Zere.ini", kIni);
      game->WriteFile("Save/SaveData01.sav", std::string("a save\0kept", 11));
      game->WriteFile("Save/Keep/SaveData00.sav", "another");
      setenv(kFolderVariable, game->Path().c_str(), 1);
    }
    const auto saves = game ? test::FolderFiles(*game, "Save") : std::map<std::string, std::string>{};
    EXPECT_EXIT(PlayUntilMemoryIsGone(c.step), testing::ExitedWithCode(1), "");
    if (!game) continue;
    const std::string err = game->ReadFile("stderr.txt");
    EXPECT_EQ(test::Occurrences(err, kText), 1u) << "the text on standard error, once: " << err;
    const std::string ini = game->ReadFile("Zere.ini");
    if (c.iniLine) {
      EXPECT_NE(ini.find(c.iniLine), std::string::npos) << ini;
      EXPECT_NE(ini.find("\r\nSelectedText_to_ClipBoard_F2=0\r\n"), std::string::npos) << "whole: " << ini;
    } else {
      EXPECT_EQ(ini, kIni);
    }
    EXPECT_EQ(test::FolderFiles(*game, "Save"), saves);
  }
}

// The sound manager deletes its sounds with no memory left, also where the sound layer would make its
// tables first (a run that never loaded a sound), and the program's exit handlers follow.
TEST(EndWithoutMemorySoundTest, TheSoundManagerGoesWithNoMemoryLeft) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "with a sound playing" : "before any sound");
    EXPECT_EXIT(
        {
          auto manager = std::make_unique<SoundManager>();
          if (loaded) {
            const std::vector<uint8_t> wav = test::MakeWav(test::MakeSine(2, 44100, 44100, 441.0));
            const int sound = platform::LoadSoundFromMemory(wav.data(), wav.size(), 3);
            if (sound < 0 || platform::PlaySound(sound, true, true) == 0) std::exit(2);
          }
          new test::RefuseFromNowOn;
          manager.reset();
          std::exit(3);
        },
        testing::ExitedWithCode(3), "");
  }
}

}  // namespace
