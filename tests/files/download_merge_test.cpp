/*
 * Checks that files waiting in the downloads folder end up in the data folder at start-up, and
 * that the folder move underneath refuses bad requests. Most tests build a small tree, run the
 * merge or the move once and look at what is on disk afterwards. The last one builds a tree 800
 * folders deep and merges it under a tight stack and descriptor limit. Its helpers go through that
 * tree by open folder descriptors, one level at a time, both to check the result and to clean up.
 */
#include "files/download_merge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "authoring/temp_game_folder.h"

namespace {

TEST(DownloadMergeTest, MovesWaitingDownloadsIntoTheDataFolder) {
  test::TempGameFolder game;
  game.WriteFile("Data/Map/X.png", "old");
  game.WriteFile("Data/_NetDownloadData/Map/X.png", "new");
  game.WriteFile("Data/_NetDownloadData/Map/Deep/Y.txt", "y");
  game.WriteFile("Data/_NetDownloadData/Top.txt", "top");
  MergeDownloadedData({game.Path(), "Data/"});
  EXPECT_EQ(game.ReadFile("Data/Map/X.png"), "new") << "replaces the older file";
  EXPECT_EQ(game.ReadFile("Data/Map/Deep/Y.txt"), "y");
  EXPECT_EQ(game.ReadFile("Data/Top.txt"), "top");
  EXPECT_FALSE(game.Exists("Data/_NetDownloadData")) << "the emptied folder is removed";
}

TEST(DownloadMergeTest, MergesIntoEntriesThatDifferOnlyInLetterCase) {
  test::TempGameFolder game;
  // The folder and the file already exist under other letter case. Creating "Map" beside "map"
  // would leave two folders for one name, and a lookup that ignores case could find the old file.
  game.WriteFile("Data/map/x.PNG", "old");
  game.WriteFile("Data/_NetDownloadData/Map/X.png", "new");
  game.WriteFile("Data/_NetDownloadData/Map/New.png", "added");
  MergeDownloadedData({game.Path(), "Data/"});
  EXPECT_EQ(game.ReadFile("Data/map/x.PNG"), "new") << "the older spelling holds the new file";
  EXPECT_EQ(game.ReadFile("Data/map/New.png"), "added") << "a new name keeps its own spelling";
  EXPECT_FALSE(game.Exists("Data/Map")) << "no second folder beside the one the lookups find";
  EXPECT_FALSE(game.Exists("Data/map/X.png"));
}

TEST(DownloadMergeTest, DotNamesStayAndNothingWaitingIsFine) {
  test::TempGameFolder game;
  // An entry whose name starts with a dot is not moved, so the downloads folder is not empty
  // afterwards and stays as well.
  game.WriteFile("Data/_NetDownloadData/.partial", "p");
  game.WriteFile("Data/_NetDownloadData/A.txt", "a");
  MergeDownloadedData({game.Path(), "Data/"});
  EXPECT_EQ(game.ReadFile("Data/A.txt"), "a");
  EXPECT_EQ(game.ReadFile("Data/_NetDownloadData/.partial"), "p");
  EXPECT_FALSE(game.Exists("Data/.partial"));
  // Without a downloads folder the merge has nothing to do and must leave the data folder in
  // place.
  test::TempGameFolder empty;
  empty.MakeFolder("Data");
  MergeDownloadedData({empty.Path(), "Data/"});
  EXPECT_TRUE(empty.Exists("Data"));
}

TEST(DownloadMergeTest, MoveFolderTreeRefusalsAndLongPaths) {
  test::TempGameFolder game;
  game.MakeFolder("Src");
  EXPECT_EQ(MoveFolderTree("", game.PathOf("Dst")), 0);
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), ""), 0);
  EXPECT_EQ(MoveFolderTree(game.PathOf("Missing"), game.PathOf("Dst")), 0);
  // The target differs in letter case and has a trailing slash, so comparing the two strings as
  // they stand would miss that it is the source.
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), game.PathOf("SRC/")), 0) << "the same folder ignoring case";
  // A folder moved into itself would keep meeting its own new copy. The refusal has to come before
  // the target is created, as the next line checks.
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), game.PathOf("Src/Inner")), 0) << "into itself";
  EXPECT_FALSE(game.Exists("Src/Inner"));
  // Paths far beyond 260 bytes move as well.
  std::string deep = "Src";
  // Twelve levels of 41 characters add 492 to the path, while each single name stays short enough
  // for the file system.
  for (int i = 0; i < 12; ++i) deep += "/" + std::string(40, char('a' + i));
  game.WriteFile(deep + "/file.bin", "deep");
  ASSERT_GT(game.PathOf(deep).size(), 300u);
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), game.PathOf("Dst")), 1);
  // substr(3) drops "Src", so the same chain is looked up below "Dst".
  EXPECT_EQ(game.ReadFile("Dst" + deep.substr(3) + "/file.bin"), "deep");
}

TEST(DownloadMergeTest, StopsAtTheFirstEntryItCannotMove) {
  test::TempGameFolder game;
  game.WriteFile("Src/Clash/inner.txt", "x");
  // The source has a folder where the target has a file of the same name, so that folder cannot be
  // merged or created.
  game.WriteFile("Dst/Clash", "a file where a folder must go");
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), game.PathOf("Dst")), 0);
  EXPECT_EQ(game.ReadFile("Src/Clash/inner.txt"), "x") << "what could not move stays";
}

// A chain of `depth` folders named "d" below the open folder `top`, walked one open folder at a time (its
// path is far longer than the system takes): the innermost, opened for reading, or -1.
int Down(int top, int depth, bool make) {
  // Works on a duplicate, so the loop can close each level it leaves while `top` stays open for
  // the caller. At depth 0 the result is that duplicate, which the caller closes like any other.
  int fd = fcntl(top, F_DUPFD_CLOEXEC, 0);
  for (int i = 0; i < depth && fd >= 0; ++i) {
    // The result is ignored because the folder may exist already. If it could not be made, the
    // open below fails, fd becomes -1 and the loop ends.
    if (make) mkdirat(fd, "d", 0777);
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

// The file `name` at the bottom of a chain of `depth` folders below `top`; "missing" when it is not there.
std::string ReadAtBottom(int top, int depth, const char* name) {
  const int folder = Down(top, depth, false);
  const int fd = folder >= 0 ? openat(folder, name, O_RDONLY | O_CLOEXEC) : -1;
  char bytes[64] = {};
  const ssize_t n = fd >= 0 ? read(fd, bytes, sizeof bytes) : -1;
  if (fd >= 0) close(fd);
  if (folder >= 0) close(folder);
  // An empty file gives an empty string, which differs from "missing". One read of up to 64 bytes
  // is enough for the short contents used here.
  return n < 0 ? "missing" : std::string(bytes, size_t(n));
}

// Removes a chain that Down made, with the files at its bottom, from the bottom up.
void RemoveChain(int top, int depth) {
  int fd = Down(top, depth, false);
  if (fd < 0) return;
  std::vector<std::string> names;
  // The link under /proc/self/fd lists the folder by its descriptor. The names are collected first
  // and removed afterwards, so the listing is not changed while it is being read.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd/" + std::to_string(fd))) {
    names.push_back(entry.path().filename());
  }
  for (const std::string& name : names) unlinkat(fd, name.c_str(), 0);
  // Goes to the parent before removing "d", since a folder is removed by its name in the parent.
  // Just empty folders go, so a level that holds anything else stays. After `depth` steps the
  // descriptor refers to `top` again.
  for (int i = 0; i < depth; ++i) {
    const int up = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = up;
    unlinkat(fd, "d", AT_REMOVEDIR);
  }
  close(fd);
}

// Runs `work` on a thread of a 64 KB stack, with at most `spare` descriptors more than are open now.
void OnSmallStackWithFewDescriptors(void (*work)(void*), void* data, rlim_t spare) {
  rlim_t open = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++open;
  struct rlimit before {};
  getrlimit(RLIMIT_NOFILE, &before);
  struct rlimit few = before;
  // Lowers the soft limit and leaves the hard one alone, so the old value can be set again without
  // special rights.
  few.rlim_cur = open + spare;
  setrlimit(RLIMIT_NOFILE, &few);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 64 * 1024);
  // Lives on this function's stack while the thread uses it, which holds because the thread is
  // joined before the function returns.
  struct Call {
    void (*work)(void*);
    void* data;
  } call{work, data};
  pthread_t thread;
  const int started = pthread_create(
      &thread, &attributes,
      [](void* c) -> void* {
        static_cast<Call*>(c)->work(static_cast<Call*>(c)->data);
        return nullptr;
      },
      &call);
  if (started == 0) pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  setrlimit(RLIMIT_NOFILE, &before);
  // Comes last on purpose: a failed ASSERT returns at once, and the descriptor limit must be back
  // by then.
  ASSERT_EQ(started, 0);
}

// A waiting tree 800 folders deep, half of it already in the data folder: merged on a small stack with a
// few descriptors, its file lands at the bottom of the data folder's chain and the waiting folder goes.
TEST(DownloadMergeTest, ADeepTreeMergesOnASmallStackWithFewDescriptors) {
  // 64 KB of stack over 800 levels leaves about 81 bytes a level, and 24 descriptors are far fewer
  // than one a level. A merge that recursed, or kept every folder open, would fail here.
  constexpr int kDepth = 800;
  test::TempGameFolder game;
  game.MakeFolder("Data/_NetDownloadData");
  game.WriteFile("Data/Top.txt", "old");
  game.WriteFile("Data/_NetDownloadData/Top.txt", "new");
  const int data = open(game.PathOf("Data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int waiting = open(game.PathOf("Data/_NetDownloadData").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(data, 0);
  ASSERT_GE(waiting, 0);
  const int bottom = Down(waiting, kDepth, true);
  ASSERT_GE(bottom, 0);
  const int file = openat(bottom, "deep.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(write(file, "bottom", 6), 6);
  close(file);
  close(bottom);
  // Makes the first 400 levels in the data folder too, so the merge has to enter existing folders
  // in the upper half and deal with absent ones in the lower half.
  close(Down(data, kDepth / 2, true));
  close(waiting);

  // Passed to the thread by address; it outlives the thread, which is joined inside the call.
  std::string folder = game.Path();
  OnSmallStackWithFewDescriptors(
      [](void* path) {
        MergeDownloadedData({*static_cast<std::string*>(path), "Data/"});
      },
      &folder, 24);

  EXPECT_EQ(ReadAtBottom(data, kDepth, "deep.txt"), "bottom") << "the deepest file did not arrive";
  EXPECT_EQ(game.ReadFile("Data/Top.txt"), "new") << "the ordinary file beside the deep tree";
  EXPECT_FALSE(game.Exists("Data/_NetDownloadData")) << "the emptied tree stays for the next start";
  RemoveChain(data, kDepth);
  close(data);
  const int left = open(game.PathOf("Data/_NetDownloadData").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Runs when the merge left the waiting tree behind. If part of the chain has gone, Down returns
  // -1 and RemoveChain does nothing.
  if (left >= 0) RemoveChain(left, kDepth), close(left);
}

}  // namespace
