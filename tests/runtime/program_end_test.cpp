// How a program of the project ends when memory is refused, or when a library ends the process from a thread
// of its own: each case runs in a child process that really exits.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/internal/audio_engine.h"
#include "platform/font/font.h"
#include "platform/font/string_draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/program_main.h"
#include "platform/system/foreign_exit.h"
#include "support/allocation_limit.h"

namespace {

// Refuses every allocation of this thread to the process's end.
void RefuseFromHere() { new test::RefuseFromNowOn; }

// Ends the main it runs in with an allocation it cannot make.
int RefusedInMain() {
  RefuseFromHere();
  const std::vector<std::string> words(3, std::string(100, 'w'));
  return int(words.size());
}

TEST(ProgramEndTest, ARefusedAllocationInMainEndsTheProgramWithItsMessageAndStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(platform::RunProgramMain("zere-pack", [] { return RefusedInMain(); })),
              testing::ExitedWithCode(1), "^zere-pack: out of memory\n$");
  EXPECT_EXIT(std::exit(platform::RunProgramMain("zere", [] { return 0; })), testing::ExitedWithCode(0),
              "^$");
}

// A temporary game folder (the sample-game writer's) goes with everything in it when memory is refused.
TEST(ProgramEndTest, ATemporaryGameFolderGoesWithNoMemoryLeft) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto folder = std::make_unique<test::TempGameFolder>();
        for (int i = 0; i < 300; ++i) folder->WriteFile("Data/Deep/Er/file" + std::to_string(i), "bytes");
        folder->WriteFile("Save/SaveData01.sav", "save");
        const std::string path = folder->Path();
        RefuseFromHere();
        folder.reset();
        std::_Exit(access(path.c_str(), F_OK) == 0 ? 2 : 0);
      },
      testing::ExitedWithCode(0), "");
}

// Built before main, as the program's own static objects are: the exit handlers of a library's exit() on
// another thread must not destroy it while the main thread runs.
std::atomic<bool> gSentinelGone{false};
struct Sentinel {
  ~Sentinel() {
    gSentinelGone = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the main thread sees it meanwhile
  }
} gSentinel;

TEST(ProgramEndTest, AnExitOnAnotherThreadEndsTheProgramWithItsStatusWhileTheMainThreadDraws) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::EndOtherThreadsExitsAtOnce();
        platform::UseRecordingGraphics();
        platform::KeepRecordedGraphicsCalls(false);
        const std::vector<uint8_t> pixels(16 * 16 * 4, 255);
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          std::exit(7);  // as libgomp does when its memory is refused
        }).detach();
        for (;;) {
          if (gSentinelGone) std::_Exit(99);  // a static object went under the running main thread
          platform::DeleteImage(platform::CreateImageFromPixels(pixels.data(), 16, 16));
        }
      },
      testing::ExitedWithCode(7), "");
}

// A static object of the test, made after main started and before the program's own: its destructor runs
// after theirs would, and sleeps meanwhile, so the main thread sees any of them gone.
struct SlowToGo {
  ~SlowToGo() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }
};

// Starts a thread that calls exit(7) (as libgomp does when its memory is refused) while the main thread
// goes on.
void ExitSevenFromAnotherThread() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::exit(7);
  }).detach();
}

// The program's exit handler and static objects registered after main started (the sound device's closing,
// the font handles) never run under the main thread: the exit ends the process with its status at once.
TEST(ProgramEndTest, AnExitOnAnotherThreadEndsTheProgramAtOnceWhateverTheMainThreadDoes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    void (*mainThread)();
  } cases[] = {
      {"holding the sound lock",
       [] {
         if (!platform::OpenLoopbackAudioDevice(44100)) std::_Exit(2);
         const std::lock_guard<std::mutex> lock(platform::audio::AudioMutex());
         ExitSevenFromAnotherThread();
         // A generous cap, however late the other thread runs: a passing run ends at its exit at once.
         std::this_thread::sleep_for(std::chrono::seconds(60));
         std::_Exit(99);  // the exit waited for the lock, as the sound device's closing does
       }},
      {"drawing text",
       [] {
         static SlowToGo slow;
         platform::UseRecordingGraphics();
         platform::KeepRecordedGraphicsCalls(false);
         const int font =
             platform::CreateFontHandle(platform::GetDefaultFontFace(), 16, 5, platform::FONT_TYPE_NORMAL);
         if (font < 0) std::_Exit(2);
         ExitSevenFromAnotherThread();
         for (;;) {
           if (!platform::IsFontHandleValid(font)) std::_Exit(99);  // the font handles went under it
           platform::DrawStringToHandle(0, 0, "Text", 0xFFFFFFFF, font);
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          platform::EndOtherThreadsExitsAtOnce();
          c.mainThread();
        },
        testing::ExitedWithCode(7), "");
  }
}

}  // namespace
