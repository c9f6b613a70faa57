// The writers' files and folders under refused memory: a refusal reaches the caller as std::bad_alloc (never
// as a file that "cannot" be written, nor inside a call that cannot throw, which ends the program), nothing
// is left open or behind, and once memory is there the same work is done whole.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "authoring/folder_tree.h"
#include "authoring/sample_game.h"
#include "authoring/temp_game_folder.h"
#include "authoring/write_file.h"
#include "support/allocation_limit.h"

namespace {

// Allocations a sweep allows before the refusal at most: more than any of these steps makes.
constexpr size_t kSweepLimit = 20000;

enum class Outcome { kDone, kRefused, kFailed };

// Runs `work` with every allocation from the one after `allowed` on refused; `failure` receives the message
// of any other exception.
Outcome RunRefused(size_t allowed, const std::function<void()>& work, std::string& failure,
                   test::RefusedCalls calls = test::RefusedCalls::kEvery) {
  test::RefuseFromNowOn refusal(allowed, test::RefusedThreads::kThisThread, calls);
  try {
    work();
    return Outcome::kDone;
  } catch (const std::bad_alloc&) {
    return Outcome::kRefused;
  } catch (const std::exception& e) {
    failure = e.what();
    return Outcome::kFailed;
  }
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

void WriteSourceTree(const test::TempGameFolder& folder) {
  folder.WriteFile("source/Top.txt", "top");
  folder.WriteFile("source/Data/BasicData/Zere.dat", std::string(3000, 'z'));
  folder.WriteFile("source/Data/MapData/Garden.mps", "garden");
}

TEST(RefusedWritesTest, EachStepPassesARefusalOnAndIsDoneOnceMemoryIsThere) {
  const std::string bytes(5000, 'b');
  const struct {
    const char* what;
    std::function<void(const test::TempGameFolder&)> prepare, work, check;
  } steps[] = {
      {"a file written with its folders", [](const test::TempGameFolder&) {},
       [&](const test::TempGameFolder& f) { test::WriteWholeFile(f.PathOf("out/a/b/Garden.mps"), bytes); },
       [&](const test::TempGameFolder& f) { EXPECT_EQ(f.ReadFile("out/a/b/Garden.mps"), bytes); }},
      {"a folder's files copied over older ones",
       [](const test::TempGameFolder& f) {
         WriteSourceTree(f);
         f.WriteFile("out/Data/MapData/Garden.mps", "an older garden, longer than the new one");
       },
       [](const test::TempGameFolder& f) { authoring::CopyFilesBelow(f.PathOf("source"), f.PathOf("out")); },
       [](const test::TempGameFolder& f) {
         EXPECT_EQ(f.ReadFile("out/Top.txt"), "top");
         EXPECT_EQ(f.ReadFile("out/Data/BasicData/Zere.dat"), std::string(3000, 'z'));
         EXPECT_EQ(f.ReadFile("out/Data/MapData/Garden.mps"), "garden");
       }},
      {"a data folder packed into its archive", [](const test::TempGameFolder& f) { WriteSourceTree(f); },
       [](const test::TempGameFolder& f) { test::PackDataFolder(f.PathOf("source/")); },
       [](const test::TempGameFolder& f) {
         EXPECT_FALSE(f.Exists("source/Data"));
         EXPECT_TRUE(f.Exists("source/Data.tarv"));
       }},
      {"a folder removed", [](const test::TempGameFolder& f) { WriteSourceTree(f); },
       [](const test::TempGameFolder& f) {
         if (!authoring::RemoveTree(f.PathOf("source"))) throw std::runtime_error("the folder stayed");
       },
       [](const test::TempGameFolder& f) { EXPECT_FALSE(f.Exists("source")); }},
  };
  for (const auto& step : steps) {
    bool done = false;
    for (size_t allowed = 0; allowed < kSweepLimit && !done; ++allowed) {
      test::TempGameFolder folder;
      step.prepare(folder);
      const int descriptors = OpenDescriptors();
      std::string failure;
      const Outcome outcome = RunRefused(
          allowed, [&] { step.work(folder); }, failure);
      ASSERT_NE(outcome, Outcome::kFailed)
          << step.what << ": the refusal after " << allowed << " allocations was reported as " << failure;
      EXPECT_EQ(OpenDescriptors(), descriptors)
          << step.what << ": the refusal after " << allowed << " allocations left a file or folder open";
      done = outcome == Outcome::kDone;
      if (done) step.check(folder);
    }
    EXPECT_TRUE(done) << step.what << " was never done";
  }
}

// The sample game written into a folder, refused at points spread over the whole write and (for the data
// folder) just before its end, in the copy into the folder once the folder is made: the refusal goes on to
// the tool (which says "out of memory" and ends with 1), its temporary folder is gone, and so is the folder
// it made.
TEST(RefusedWritesTest, ARefusedSampleGameLeavesNoFolderBehind) {
  namespace fs = std::filesystem;
  test::TempGameFolder scratch;
  scratch.MakeFolder("tmp");
  const char* oldTemporary = getenv("TMPDIR");
  const std::string keptTemporary = oldTemporary ? oldTemporary : "";
  setenv("TMPDIR", scratch.PathOf("tmp").c_str(), 1);
  for (bool archive : {false, true}) {
    SCOPED_TRACE(archive ? "archive" : "data folder");
    // Whether the write was done with `allowed` allocations; a refused one leaves nothing.
    const auto attempt = [&](size_t allowed) {
      std::string failure;
      // Only operator new is refused: libvorbis, which encodes the sample game's sounds, crashes on a
      // refused malloc.
      const Outcome outcome = RunRefused(
          allowed, [&] { test::WriteSampleGameInto(scratch.PathOf("out"), archive); }, failure,
          test::RefusedCalls::kNewOnly);
      EXPECT_NE(outcome, Outcome::kFailed)
          << "the refusal after " << allowed << " allocations was reported as " << failure;
      EXPECT_TRUE(fs::is_empty(scratch.PathOf("tmp")))
          << "refused after " << allowed << ": a temporary was left";
      if (outcome == Outcome::kDone) return true;
      EXPECT_FALSE(scratch.Exists("out")) << "refused after " << allowed << ": the folder made was left";
      return false;
    };
    size_t refusedAt = 0, doneAt = 0;
    while (!attempt(doneAt)) {
      refusedAt = doneAt;
      doneAt = doneAt * 3 + 1;
    }
    ASSERT_GT(doneAt, 0u) << "nothing was refused";
    EXPECT_TRUE(scratch.Exists(archive ? "out/Data.tarv" : "out/Data/MapData/Garden.mps"));
    EXPECT_NE(scratch.Exists("out/Data"), archive);
    authoring::RemoveTree(scratch.PathOf("out"));
    if (archive) continue;  // the copy's refusals are the same with either form
    // The fewest allocations the write needs; the copy makes the last ones.
    while (doneAt - refusedAt > 1) {
      const size_t middle = refusedAt + (doneAt - refusedAt) / 2;
      (attempt(middle) ? doneAt : refusedAt) = middle;
      authoring::RemoveTree(scratch.PathOf("out"));
    }
    for (size_t before : {1, 10, 100}) {
      if (doneAt > before) attempt(doneAt - before);
    }
    authoring::RemoveTree(scratch.PathOf("out"));
  }
  if (oldTemporary) {
    setenv("TMPDIR", keptTemporary.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
