// zere-pack: what it packs reads back through the runtime's reader, and it lists, extracts and reports
// damaged archives; it packs only the folders and regular files inside the folder it is given.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "authoring/folder_tree.h"
#include "authoring/temp_game_folder.h"
#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "files/key_file.h"
#include "files/probe_archive.h"
#include "support/archive_fixture.h"
#include "support/spawn_program.h"

namespace {

const std::string kPack = std::string(ZERE_TOOLS_DIR) + "/zere-pack";

struct ToolRun {
  int status;
  std::string output;
};

// Runs the tool under a time limit: a run that blocks ends as a failure (status 124), never hangs the tests.
// `workingFolder`, when given, is the folder it runs in; `shellPrefix` comes first on the shell's line.
ToolRun RunTool(const std::string& arguments, const std::string& workingFolder = "",
                const std::string& shellPrefix = "") {
  std::string output;
  const std::string in = workingFolder.empty() ? "" : "cd '" + workingFolder + "' && ";
  FILE* p = popen((in + shellPrefix + "timeout -k 5 30 " + kPack + " " + arguments + " 2>&1").c_str(), "r");
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

struct SourceFile {
  std::string path;  // UTF-8
  std::string data;
  std::string archivePath;  // CP932
};

std::vector<SourceFile> Sources() {
  return {
      {"BasicData/Zere.dat", test::SampleData(4000, 1), "BasicData/Zere.dat"},
      {"MapData/Map001.mps", test::SampleData(12000, 2), "MapData/Map001.mps"},
      {"Picture/Face/deep/a.png", test::SampleData(3000, 3), "Picture/Face/deep/a.png"},
      {"表/ソフト.txt", test::SampleData(2500, 4), "\x95\x5C/\x83\x5C\x83\x74\x83\x67.txt"},
      {"empty.txt", "", "empty.txt"},
  };
}

TEST(ZerePack, EveryOptionSetReadsBackOnFileAndInMemory) {
  test::TempGameFolder folder;
  for (const SourceFile& f : Sources()) folder.WriteFile("in/" + f.path, f.data);
  const struct {
    const char* options;
    const char* key;
  } variants[] = {
      {"", nullptr},
      {"-m none", nullptr},
      {"-m lz -k MyKey", "MyKey"},
      {"-m huffman -H 1 -r", nullptr},
      {"-m both -H 0 -n", nullptr},
      {"-M '*.png=none' -M 'MapData/*=huffman' -H 2 -t 314 -k ab", "ab"},
  };
  for (const auto& v : variants) {
    const std::string archive = folder.PathOf("out.tarv");
    ToolRun packed = RunTool(std::string(v.options) + " " + folder.PathOf("in") + " " + archive);
    ASSERT_EQ(packed.status, 0) << v.options << ": " << packed.output;
    // Without -k the tool packs with the key the runtime takes for an untagged archive.
    const std::string key = v.key ? v.key : BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
    for (bool inMemory : {false, true}) {
      PackedArchive a;
      const int opened =
          inMemory ? OpenArchiveIntoMemory(a, archive, &key, false) : OpenArchiveOnFile(a, archive, &key);
      ASSERT_EQ(opened, 0) << v.options;
      for (const SourceFile& f : Sources()) {
        EXPECT_EQ(test::ReadArchiveMember(a, f.archivePath), f.data)
            << f.path << " with " << v.options << (inMemory ? " in memory" : "");
      }
      DisposeArchive(a);
    }
  }
}

TEST(ZerePack, ListsExtractsAndReportsDamage) {
  test::TempGameFolder folder;
  for (const SourceFile& f : Sources()) folder.WriteFile("in/" + f.path, f.data);
  // Names in a double-byte, a wide and a 4-byte-unit code page come back as UTF-8 paths.
  for (const char* codePage : {"936", "1200", "1201", "32766"}) {
    const std::string packed = folder.PathOf(std::string("cp") + codePage + ".tarv");
    ASSERT_EQ(RunTool(std::string("-c ") + codePage + " " + folder.PathOf("in") + " " + packed).status, 0);
    ToolRun listed = RunTool("-l " + packed);
    EXPECT_EQ(listed.status, 0) << codePage << ": " << listed.output;
    EXPECT_NE(listed.output.find("Picture/Face/deep/a.png"), std::string::npos) << codePage << listed.output;
    const std::string out = std::string("out") + codePage;
    ASSERT_EQ(RunTool("-x " + packed + " " + folder.PathOf(out)).status, 0) << codePage;
    for (const SourceFile& f : Sources()) {
      EXPECT_EQ(folder.ReadFile(out + "/" + f.path), f.data) << f.path << " in code page " << codePage;
    }
  }
  const std::string archive = folder.PathOf("Data.tarv");
  ASSERT_EQ(RunTool("-k K " + folder.PathOf("in") + " " + archive).status, 0);
  ToolRun listed = RunTool("-l -k K " + archive);
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.output.find("表/ソフト.txt"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("12000"), std::string::npos) << listed.output;
  ASSERT_EQ(RunTool("-x -k K " + archive + " " + folder.PathOf("out")).status, 0);
  for (const SourceFile& f : Sources()) EXPECT_EQ(folder.ReadFile("out/" + f.path), f.data) << f.path;

  ToolRun wrongKey = RunTool("-l -k Wrong " + archive);
  EXPECT_NE(wrongKey.status, 0);
  EXPECT_NE(wrongKey.output.find("damaged archive"), std::string::npos) << wrongKey.output;
  // Damage the data of the first file (the LZ stream's head right after the archive header).
  std::string bytes = folder.ReadFile("Data.tarv");
  bytes[64 + 1] ^= 0x40;
  folder.WriteFile("Bad.tarv", bytes);
  ToolRun damaged = RunTool("-x -k K " + folder.PathOf("Bad.tarv") + " " + folder.PathOf("bad"));
  EXPECT_NE(damaged.status, 0);
  EXPECT_NE(damaged.output.find("damaged data"), std::string::npos) << damaged.output;
  EXPECT_NE(RunTool("").status, 0) << "usage";
}

TEST(ZerePack, WithoutAKeyTriesTheRuntimesKeyThenTheDefaultKey) {
  test::TempGameFolder folder;
  for (const SourceFile& f : Sources()) folder.WriteFile("in/" + f.path, f.data);
  const struct {
    const char* packOptions;
    bool opens;
  } cases[] = {
      {"", true},  // the runtime's key for an untagged archive
      {"-t 300", true},
      {"-t 314", true},
      {"-k QUVMLOTP", true},  // the format's default key
      {"-t 300 -k QUVMLOTP", true},
      {"-t 314 -k QUVMLOTP", true},
      {"-k Other", false},
  };
  for (const auto& c : cases) {
    const std::string archive = folder.PathOf("Data.tarv");
    ASSERT_EQ(RunTool(std::string(c.packOptions) + " " + folder.PathOf("in") + " " + archive).status, 0)
        << c.packOptions;
    const ToolRun listed = RunTool("-l " + archive);
    EXPECT_EQ(listed.status == 0, c.opens)
        << "listing what " << c.packOptions << " packed: " << listed.output;
    const ToolRun extracted = RunTool("-x " + archive + " " + folder.PathOf("out"));
    EXPECT_EQ(extracted.status == 0, c.opens) << "extracting what " << c.packOptions << " packed";
    if (!c.opens) {
      EXPECT_NE(listed.output.find("wrong key"), std::string::npos) << listed.output;
      continue;
    }
    for (const SourceFile& f : Sources())
      EXPECT_EQ(folder.ReadFile("out/" + f.path), f.data) << f.path << " packed with " << c.packOptions;
  }
}

// Noise is stored as it is (neither coding shrinks it), text gets both codings, and both read back.
TEST(ZerePack, StoresAFileItsCodingsDoNotShrinkAsItIs) {
  test::TempGameFolder folder;
  const std::string noise = test::NoiseData(300000, 1), text = test::SampleData(300000, 2);
  folder.WriteFile("in/noise.bin", noise);
  folder.WriteFile("in/text.txt", text);
  const std::string archive = folder.PathOf("Data.tarv");
  ASSERT_EQ(RunTool(folder.PathOf("in") + " " + archive).status, 0);
  const ToolRun listed = RunTool("-l " + archive);
  EXPECT_NE(listed.output.find("      300000 -- noise.bin"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("      300000 LH text.txt"), std::string::npos) << listed.output;
  ASSERT_EQ(RunTool("-x " + archive + " " + folder.PathOf("out")).status, 0);
  EXPECT_EQ(folder.ReadFile("out/noise.bin"), noise);
  EXPECT_EQ(folder.ReadFile("out/text.txt"), text);
}

// A link out of the folder (absolute or relative), a link to the folder above it, a link to a folder and a
// FIFO are left out, each named on stderr, and nothing outside the folder reaches the archive; a link to a
// file inside is packed under its own name with that file's bytes. Each row packs a folder of its own.
TEST(ZerePack, PacksOnlyFoldersAndRegularFilesInsideTheFolder) {
  test::TempGameFolder folder;
  const std::string secret = folder.WriteFile("outside_secret.txt", "SECRET");
  const struct {
    const char* name;
    std::string target;  // a link's target; empty for a FIFO
    bool packed;
  } cases[] = {
      {"abs", secret, false},
      {"rel", "../../../outside_secret.txt", false},
      {"up", "..", false},
      {"deep", "sub/../../../../outside_secret.txt", false},
      {"subalias", "sub", false},
      {"pipe", "", false},
      {"alias", "sub/inner.txt", true},
  };
  for (const auto& c : cases) {
    const std::string in = std::string("packs/") + c.name + "/in";
    folder.WriteFile(in + "/keep.txt", "kept");
    folder.WriteFile(in + "/sub/inner.txt", "inner");
    const std::string entry = folder.PathOf(in + "/" + c.name);
    ASSERT_EQ(c.target.empty() ? mkfifo(entry.c_str(), 0600) : symlink(c.target.c_str(), entry.c_str()), 0)
        << c.name;
    const std::string archive = folder.PathOf(std::string("packs/") + c.name + "/Data.tarv");
    const ToolRun packed = RunTool(folder.PathOf(in) + " " + archive);
    EXPECT_EQ(packed.status, 0) << c.name << ": " << packed.output;
    if (packed.status != 0) continue;
    const bool named = packed.output.find(std::string("skipped ") + c.name + ":") != std::string::npos;
    EXPECT_EQ(named, !c.packed) << c.name << ": " << packed.output;
    const ToolRun listed = RunTool("-l " + archive);
    EXPECT_EQ(listed.status, 0) << c.name << ": " << listed.output;
    EXPECT_EQ(listed.output.find(".."), std::string::npos) << c.name << ": " << listed.output;
    const std::string key = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
    PackedArchive a;
    if (OpenArchiveOnFile(a, archive, &key) != 0) {
      ADD_FAILURE() << c.name << ": the archive does not open";
      continue;
    }
    EXPECT_EQ(test::ReadArchiveMember(a, "keep.txt"), "kept") << c.name;
    EXPECT_EQ(test::ReadArchiveMember(a, "sub/inner.txt"), "inner") << c.name;
    EXPECT_EQ(test::ReadArchiveMember(a, c.name), c.packed ? "inner" : "<missing>") << c.name;
    DisposeArchive(a);
  }
}

// The paths a person types are resolved as the kernel resolves them, from the working folder: with B/lnk a
// link to A/sub, B/lnk/../in is A/in (".." leaves the link's target), and "../" climbs out of the working
// folder. Packing, listing and extracting through such names make one round trip through A.
TEST(ZerePack, PathsAreResolvedAsTheKernelResolvesThem) {
  test::TempGameFolder folder;
  for (const SourceFile& f : Sources()) folder.WriteFile("A/in/" + f.path, f.data);
  folder.WriteFile("B/in/decoy.txt", "the folder the name's text leads to");
  folder.MakeFolder("A/sub");
  folder.MakeFolder("work");
  ASSERT_EQ(symlink(folder.PathOf("A/sub").c_str(), folder.PathOf("B/lnk").c_str()), 0);
  const std::string work = folder.PathOf("work");
  const ToolRun packed = RunTool("../B/lnk/../in ../B/lnk/../Data.tarv", work);
  ASSERT_EQ(packed.status, 0) << packed.output;
  EXPECT_TRUE(folder.Exists("A/Data.tarv")) << "the archive goes where the kernel resolves its name";
  const ToolRun listed = RunTool("-l ../B/lnk/../Data.tarv", work);
  EXPECT_EQ(listed.status, 0) << listed.output;
  EXPECT_NE(listed.output.find("Picture/Face/deep/a.png"), std::string::npos) << listed.output;
  EXPECT_EQ(listed.output.find("decoy.txt"), std::string::npos) << "B/in was packed: " << listed.output;
  const ToolRun extracted = RunTool("-x ../A/Data.tarv ../B/lnk/../out", work);
  ASSERT_EQ(extracted.status, 0) << extracted.output;
  for (const SourceFile& f : Sources()) EXPECT_EQ(folder.ReadFile("A/out/" + f.path), f.data) << f.path;
}

// A name that would leave the folder where the archive is read ("\\" is a separator there) is refused.
TEST(ZerePack, RefusesANameThatLeavesTheFolder) {
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  folder.WriteFile("in/..\\outside.txt", "escape");
  const ToolRun packed = RunTool(folder.PathOf("in") + " " + folder.PathOf("Data.tarv"));
  EXPECT_EQ(packed.status, 1) << packed.output;
  EXPECT_NE(packed.output.find("unsafe name in the folder: ..\\outside.txt"), std::string::npos)
      << packed.output;
}

// Names of the temporaries beside `archive` (any form: "<name>.tmp-" and what follows).
std::vector<std::string> TemporariesOf(const std::string& archive) {
  const std::filesystem::path path = archive;
  const std::string prefix = path.filename().string() + ".tmp-";
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path())) {
    if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename().string());
  }
  return names;
}

// Whether a temporary of `archive` has its first 64 bytes (the pack's mark) written.
bool MarkedTemporarySeen(const std::string& archive) {
  const std::filesystem::path folder = std::filesystem::path(archive).parent_path();
  for (const std::string& name : TemporariesOf(archive)) {
    std::error_code ec;
    if (std::filesystem::file_size(folder / name, ec) >= 64 && !ec) return true;
  }
  return false;
}

// Every file comes back under its own name, or the pack fails with status 1 naming both names of a pair that
// would be one name in the archive (ASCII case, or the code page's folding), or naming a character that
// conversion would make a separator or another ASCII character; the archive that was there stays as it was.
// Japanese names whose second byte is 0x5C, and a lone character that the code page folds, pack as before.
TEST(ZerePack, NamesThatWouldMergeOrSplitAreRefused) {
  const struct {
    const char* what;
    const char* codePage;
    std::vector<std::pair<std::string, std::string>> files;  // UTF-8 name, name in the archive's code page
    std::vector<std::string> told;                           // empty: it packs
  } cases[] = {
      {"case", "932", {{"A.txt", ""}, {"a.txt", ""}}, {"A.txt and a.txt"}},
      {"case in a folder",
       "932",
       {{"sub/File.DAT", ""}, {"sub/file.dat", ""}},
       {"sub/File.DAT and sub/file.dat"}},
      {"folders", "932", {{"Sub/x.txt", ""}, {"sub/y.txt", ""}}, {"Sub and sub"}},
      {"a file and a folder", "932", {{"Map", ""}, {"MAP/x.txt", ""}}, {"MAP and Map"}},
      {"wave dashes", "932", {{"〜.txt", ""}, {"～.txt", ""}}, {"〜.txt and ～.txt"}},
      {"minus signs", "932", {{"−.txt", ""}, {"－.txt", ""}}, {"−.txt and －.txt"}},
      {"case in code page 1252", "1252", {{"A.txt", ""}, {"a.txt", ""}}, {"A.txt and a.txt"}},
      {"yen sign", "932", {{"data¥", ""}}, {"data¥", "¥ becomes \\"}},
      {"yen sign inside", "932", {{"a¥b.txt", ""}}, {"a¥b.txt", "¥ becomes \\"}},
      {"overline", "932", {{"‾.txt", ""}}, {"‾.txt", "‾ becomes ~"}},
      {"trail byte 0x5C",
       "932",
       {{"表/ソ.txt", "\x95\x5C/\x83\x5C.txt"}, {"能.dat", "\x94\x5C.dat"}, {"a.txt", "a.txt"}},
       {}},
      {"a lone wave dash", "932", {{"〜.txt", "\x81\x60.txt"}}, {}},
      {"a lone minus sign", "932", {{"−.txt", "\x81\x7C.txt"}}, {}},
      {"yen sign in code page 1252", "1252", {{"¥.txt", "\xA5.txt"}}, {}},
      {"wave dashes in UTF-8", "65001", {{"〜.txt", "〜.txt"}, {"～.txt", "～.txt"}}, {}},
  };
  test::TempGameFolder folder;
  int row = 0;
  for (const auto& c : cases) {
    const std::string at = "rows/" + std::to_string(row++) + "/";
    for (const auto& [name, inArchive] : c.files) folder.WriteFile(at + "in/" + name, "bytes of " + name);
    const std::string old = folder.WriteFile(at + "Data.tarv", "the archive that was there");
    const ToolRun packed =
        RunTool("-c " + std::string(c.codePage) + " " + folder.PathOf(at + "in") + " " + old);
    if (!c.told.empty()) {
      EXPECT_EQ(packed.status, 1) << c.what << ": " << packed.output;
      for (const std::string& text : c.told)
        EXPECT_NE(packed.output.find(text), std::string::npos) << c.what << ": " << packed.output;
      EXPECT_TRUE(folder.ReadFile(at + "Data.tarv") == "the archive that was there")
          << c.what << ": replaced";
      EXPECT_TRUE(TemporariesOf(old).empty()) << c.what;
      continue;
    }
    ASSERT_EQ(packed.status, 0) << c.what << ": " << packed.output;
    const std::string key = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
    PackedArchive a;
    ASSERT_EQ(OpenArchiveOnFile(a, old, &key), 0) << c.what;
    for (const auto& [name, inArchive] : c.files)
      EXPECT_EQ(test::ReadArchiveMember(a, inArchive), "bytes of " + name) << c.what << ": " << name;
    DisposeArchive(a);
  }
}

// A folder that cannot be read ends the pack with its name and status 1, the old archive kept (root runs
// the tool without the capabilities that read every folder).
TEST(ZerePack, AFolderItCannotReadEndsThePackWithItsName) {
  const bool root = geteuid() == 0;
  if (root && std::system("setpriv --help >/dev/null 2>&1") != 0) GTEST_SKIP() << "root reads every folder";
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  folder.WriteFile("in/closed/inner.txt", "inner");
  const std::string old = folder.WriteFile("Data.tarv", "old");
  ASSERT_EQ(chmod(folder.PathOf("in/closed").c_str(), 0), 0);
  const ToolRun packed = RunTool(folder.PathOf("in") + " " + old, "",
                                 root ? "setpriv --bounding-set=-dac_override,-dac_read_search " : "");
  chmod(folder.PathOf("in/closed").c_str(), 0755);
  EXPECT_EQ(packed.status, 1) << packed.output;
  EXPECT_NE(packed.output.find("cannot read the folder " + folder.PathOf("in/closed")), std::string::npos)
      << packed.output;
  EXPECT_EQ(folder.ReadFile("Data.tarv"), "old");
}

// Memory the system refuses ends the pack with a message and status 1, its temporary removed and the old
// archive kept (a sparse 2 GB file under a 1 GB address-space limit).
TEST(ZerePack, RefusedMemoryEndsThePackWithAMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not run under an address-space limit";
#endif
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  ASSERT_EQ(truncate(folder.WriteFile("in/big.bin", "").c_str(), off_t(2) << 30), 0);
  const std::string old = folder.WriteFile("Data.tarv", "old");
  const ToolRun limited = RunTool(folder.PathOf("in") + " " + old, "", "ulimit -v 1000000 && ");
  EXPECT_EQ(limited.status, 1) << limited.output;
  EXPECT_NE(limited.output.find("out of memory"), std::string::npos) << limited.output;
  EXPECT_EQ(folder.ReadFile("Data.tarv"), "old");
  EXPECT_TRUE(TemporariesOf(old).empty());
}

// Starts the packer with `words` after its name, without a shell; its process id.
pid_t StartTool(std::vector<std::string> words) {
  words.insert(words.begin(), kPack);
  const pid_t pid = test::SpawnProgram(words);
  return pid > 0 ? pid : -1;
}

// Stops the tool `pid` at a moment `now` holds, checked again once it stands still so that the tool is at
// that point however late this test saw it; waits up to a minute. False when it never was.
bool StopWhen(pid_t pid, const std::function<bool()>& now) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!now()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    int state = 0;
    if (kill(pid, SIGSTOP) != 0 || waitpid(pid, &state, WUNTRACED) != pid || !WIFSTOPPED(state)) return false;
    if (now()) return true;
    kill(pid, SIGCONT);
  }
  return false;
}

// Sends `signal` to the tool StopWhen stopped and lets it go on.
void SignalStopped(pid_t pid, int signal) {
  kill(pid, signal);
  kill(pid, SIGCONT);
}

// SIGINT and SIGTERM end a pack with 130 and 143, its temporary removed and the old archive byte for byte as
// it was; a killed pack's leftover is removed by the next pack of that target, which packs neither its
// target nor temporaries (nor those of the tool's earlier form) when they lie in the packed folder.
TEST(ZerePack, AnInterruptedPackLeavesNothing) {
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  folder.WriteFile("in/big.txt", test::SampleData(16 << 20, 7));
  const std::string archive = folder.PathOf("in/Data.tarv");
  ASSERT_EQ(RunTool(folder.PathOf("in") + " " + archive).status, 0);
  const std::string before = folder.ReadFile("in/Data.tarv");
  const struct {
    int signal;
    int status;  // -1: killed
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGKILL, -1}};
  for (const auto& c : cases) {
    const pid_t pid = StartTool({folder.PathOf("in"), archive});
    ASSERT_GT(pid, 0);
    // Signalled while its temporary carries the pack's mark (made a moment after the file).
    ASSERT_TRUE(StopWhen(pid, [&] { return MarkedTemporarySeen(archive); })) << "no temporary seen";
    SignalStopped(pid, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << strsignal(c.signal);
    EXPECT_EQ(TemporariesOf(archive).size(), c.signal == SIGKILL ? 1u : 0u) << strsignal(c.signal);
    EXPECT_TRUE(folder.ReadFile("in/Data.tarv") == before) << strsignal(c.signal) << ": the archive changed";
  }
  // A leftover of the earlier form of the tool held no lock: it is left out, not removed.
  folder.WriteFile("in/Data.tarv.tmp-13558-0", "what an earlier pack left");
  const ToolRun packed = RunTool(folder.PathOf("in") + " " + archive);
  ASSERT_EQ(packed.status, 0) << packed.output;
  EXPECT_EQ(TemporariesOf(archive), std::vector<std::string>{"Data.tarv.tmp-13558-0"})
      << "the killed pack's leftover is removed";
  EXPECT_NE(packed.output.find("skipped Data.tarv.tmp-13558-0: a temporary an earlier pack left"),
            std::string::npos)
      << packed.output;
  const ToolRun listed = RunTool("-l " + archive);
  EXPECT_EQ(listed.output.find("Data.tarv"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("keep.txt"), std::string::npos) << listed.output;
}

// Files of others named like a temporary of the archive are kept by the sweep of killed packs' leftovers,
// which removes only files that begin with a pack's mark: a backup of the archive, any other bytes, an
// empty file, a link.
TEST(ZerePack, AFileNamedLikeATemporaryIsKept) {
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  const std::string archive = folder.PathOf("Data.tarv");
  ASSERT_EQ(RunTool(folder.PathOf("in") + " " + archive).status, 0);
  const std::string backup = folder.ReadFile("Data.tarv");
  const std::vector<std::pair<std::string, std::string>> others = {{"Data.tarv.tmp-abc123", backup},
                                                                   {"Data.tarv.tmp-Notes1", "a user's notes"},
                                                                   {"Data.tarv.tmp-000000", ""}};
  for (const auto& [name, bytes] : others) folder.WriteFile(name, bytes);
  ASSERT_EQ(symlink("in/keep.txt", folder.PathOf("Data.tarv.tmp-link00").c_str()), 0);
  const ToolRun packed = RunTool(folder.PathOf("in") + " " + archive);
  ASSERT_EQ(packed.status, 0) << packed.output;
  for (const auto& [name, bytes] : others) EXPECT_TRUE(folder.ReadFile(name) == bytes) << name;
  EXPECT_EQ(TemporariesOf(archive).size(), others.size() + 1) << "a link named like a temporary is kept";
}

// An extraction that fails part-way (the file size limit stands in for a full disk, after the first file)
// removes every file and folder it made, OUTFOLDER too when it made it; a folder that was there keeps what
// it held, a file of the archive's names included, and the file the write failed on is the user's as it was.
TEST(ZerePack, AFailedExtractionLeavesNothingItMade) {
  test::TempGameFolder folder;
  folder.WriteFile("in/a.txt", "small");
  folder.WriteFile("in/Sub/b.bin", test::NoiseData(200000, 6));
  folder.WriteFile("in/Sub/Deep/c.txt", "small too");
  const std::string archive = folder.PathOf("Data.tarv");
  ASSERT_EQ(RunTool("-m none " + folder.PathOf("in") + " " + archive).status, 0);
  folder.WriteFile("had/mine.txt", "mine");
  folder.WriteFile("had/Sub/own.txt", "own");
  folder.WriteFile("had/Sub/b.bin", "the user's file");
  folder.WriteFile("had/a.txt", "the old a");
  // What stays below the test's folder, the archive and its source aside: no temporary.
  const std::vector<std::string> kept = {"had/Sub/b.bin", "had/Sub/own.txt", "had/a.txt", "had/mine.txt"};
  for (const std::string out : {"new/deeper/out", "had"}) {
    const ToolRun extracted =
        RunTool("-x " + archive + " " + folder.PathOf(out), "", "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(extracted.status, 1) << out;
    EXPECT_NE(extracted.output.find("cannot write " + folder.PathOf(out + "/Sub/b.bin") + ": File too large"),
              std::string::npos)
        << extracted.output;
    std::vector<std::string> left;
    for (const std::string& file : authoring::FilesBelow(folder.Path()))
      if (file.rfind("in/", 0) != 0 && file != "Data.tarv") left.push_back(file);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, kept) << out;
    EXPECT_FALSE(folder.Exists("new")) << out;
    EXPECT_FALSE(folder.Exists("had/Sub/Deep")) << out;
  }
  EXPECT_EQ(folder.ReadFile("had/mine.txt"), "mine");
  EXPECT_EQ(folder.ReadFile("had/Sub/own.txt"), "own");
  EXPECT_EQ(folder.ReadFile("had/Sub/b.bin"), "the user's file") << "the file the write failed on";
}

// Extraction never follows a link it finds in the output folder: to a folder or a file outside, to a folder
// inside, or met part-way down a path. The entry is refused by name with status 1, the link stays, and
// nothing it leads to changes.
TEST(ZerePack, ExtractionNeverFollowsALinkInTheOutputFolder) {
  test::TempGameFolder folder;
  folder.WriteFile("in/img/a.png", "an image");
  folder.WriteFile("in/notes.txt", "the archive's notes");
  folder.WriteFile("in/Sub/Deep/c.txt", "deep");
  const std::string archive = folder.PathOf("Data.tarv");
  ASSERT_EQ(RunTool(folder.PathOf("in") + " " + archive).status, 0);
  const struct {
    const char* at;       // the link, below the output folder
    const char* leadsTo;  // its target, as the link holds it
    const char* refused;  // the entry refused, below the output folder
  } cases[] = {
      {"img", "../victim", "img"},
      {"notes.txt", "../victim.txt", "notes.txt"},
      {"Sub", "Inside", "Sub"},
      {"Sub/Deep", "../../victim", "Sub/Deep"},
  };
  for (const auto& c : cases) {
    const std::string out = std::string("out-") + std::to_string(&c - cases);
    folder.MakeFolder("victim");
    folder.WriteFile("victim.txt", "the user's text");
    folder.MakeFolder(out + "/Inside");
    folder.MakeFolder(out + "/Sub");
    const std::string link = folder.PathOf(out + "/" + c.at);
    if (std::string(c.at) == "Sub") {
      ASSERT_EQ(rmdir(link.c_str()), 0);
    }
    ASSERT_EQ(symlink(c.leadsTo, link.c_str()), 0) << c.at;
    const ToolRun extracted = RunTool("-x " + archive + " " + folder.PathOf(out));
    EXPECT_EQ(extracted.status, 1) << c.at << ": " << extracted.output;
    EXPECT_NE(extracted.output.find("refused " + folder.PathOf(out + "/" + c.refused) + ": a link is there"),
              std::string::npos)
        << c.at << ": " << extracted.output;
    EXPECT_TRUE(authoring::FilesBelow(folder.PathOf("victim")).empty()) << c.at;
    EXPECT_TRUE(authoring::FilesBelow(folder.PathOf(out + "/Inside")).empty()) << c.at;
    EXPECT_EQ(folder.ReadFile("victim.txt"), "the user's text") << c.at;
    struct stat st {};
    EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << c.at;
  }
}

// The files below `folder` whose name holds ".tmp-" (a temporary of any file), listed by descriptor.
std::vector<std::string> TemporariesBelow(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& file : authoring::FilesBelow(folder))
    if (file.find(".tmp-") != std::string::npos) found.push_back(file);
  return found;
}

// SIGINT, SIGTERM and SIGHUP end an extraction with 130, 143 and 129 (128 + the signal) once it has made its
// folders and is writing a big file: what it made goes, the folders above OUTFOLDER it made too.
TEST(ZerePack, AnInterruptedExtractionLeavesNothing) {
  test::TempGameFolder folder;
  folder.WriteFile("in/Sub/a.txt", "small");
  for (const char* name : {"in/Sub/big1.bin", "in/Sub/big2.bin", "in/Sub/big3.bin"})
    folder.WriteFile(name, test::NoiseData(24 << 20, 8));
  const std::string archive = folder.PathOf("Data.tarv");
  ASSERT_EQ(RunTool("-m none " + folder.PathOf("in") + " " + archive).status, 0);
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    const pid_t pid = StartTool({"-x", archive, folder.PathOf("made/out")});
    ASSERT_GT(pid, 0);
    // Signalled while a temporary is there: the file is being written, and more may follow.
    const bool stopped = StopWhen(pid, [&] {
      std::error_code ec;
      if (!std::filesystem::is_directory(folder.PathOf("made/out/Sub"), ec)) return false;
      return !TemporariesBelow(folder.PathOf("made/out")).empty();
    });
    ASSERT_TRUE(stopped) << "no temporary seen";
    SignalStopped(pid, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << strsignal(c.signal);
    EXPECT_FALSE(folder.Exists("made")) << strsignal(c.signal);
  }
}

// Runs a pack traced and kills it as it enters its first rename, the whole archive in its temporary about
// to take the target's place: what a pack killed at that moment leaves. False when it never got there.
bool KillPackAtItsRename(const std::string& in, const std::string& archive) {
  const char* argv[] = {kPack.c_str(), in.c_str(), archive.c_str(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  // ptrace takes its arguments as varargs: each one a full pointer.
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  for (intptr_t signal = 0; ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(signal)) == 0;) {
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return false;
    // A signal the pack gets is passed on; the stops of tracing itself (its start, the exec) are not.
    const int stop = WSTOPSIG(status);
    signal = stop == (SIGTRAP | 0x80) || stop == SIGTRAP || stop == SIGSTOP ? 0 : stop;
    if (stop != (SIGTRAP | 0x80)) continue;
    __ptrace_syscall_info info {};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0 ||
        info.op != PTRACE_SYSCALL_INFO_ENTRY)
      continue;
    if (info.entry.nr == SYS_renameat || info.entry.nr == SYS_renameat2 || info.entry.nr == SYS_rename) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return true;
    }
  }
  return false;
}

// A pack killed after the archive's real header is written and before the rename leaves the whole archive as
// its temporary: the next pack knows it as a pack's own and removes it, and leaves it out of the pack when it
// lies in the packed folder.
TEST(ZerePack, AKilledPacksWholeTemporaryIsRemovedByTheNextPack) {
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  const std::string archive = folder.PathOf("in/Data.tarv");
  ASSERT_TRUE(KillPackAtItsRename(folder.PathOf("in"), archive));
  const std::vector<std::string> left = TemporariesOf(archive);
  ASSERT_EQ(left.size(), 1u);
  const std::string leftOver = folder.PathOf("in/" + left[0]);
  const std::string key = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
  PackedArchive a;
  ASSERT_EQ(OpenArchiveOnFile(a, leftOver, &key), 0) << "the temporary holds the whole archive";
  EXPECT_EQ(test::ReadArchiveMember(a, "keep.txt"), "kept");
  DisposeArchive(a);
  const ToolRun packed = RunTool(folder.PathOf("in") + " " + archive);
  ASSERT_EQ(packed.status, 0) << packed.output;
  EXPECT_TRUE(TemporariesOf(archive).empty());
  const ToolRun listed = RunTool("-l " + archive);
  EXPECT_EQ(listed.output.find(".tmp-"), std::string::npos) << listed.output;
}

// A user's file named like a temporary of the archive, inside the folder packed into it, is packed.
TEST(ZerePack, AUsersFileNamedLikeATemporaryInThePackedFolderIsPacked) {
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  folder.WriteFile("in/Data.tarv.tmp-abc123", "a user's notes");
  const std::string archive = folder.PathOf("in/Data.tarv");
  const ToolRun packed = RunTool(folder.PathOf("in") + " " + archive);
  ASSERT_EQ(packed.status, 0) << packed.output;
  const std::string key = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
  PackedArchive a;
  ASSERT_EQ(OpenArchiveOnFile(a, archive, &key), 0);
  EXPECT_EQ(test::ReadArchiveMember(a, "Data.tarv.tmp-abc123"), "a user's notes");
  DisposeArchive(a);
  EXPECT_EQ(folder.ReadFile("in/Data.tarv.tmp-abc123"), "a user's notes");
}

// A target that is a link is written through to the file it leads to, whose mode is kept, and stays a link;
// one that is there and not a regular file is refused and left as it is; a name of up to 255 bytes is
// written (its temporary's name is cut to the limit).
TEST(ZerePack, WritesWhereTheTargetLeads) {
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  const std::string real = folder.WriteFile("archives/real.tarv", "old");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  folder.MakeFolder("game");
  ASSERT_EQ(symlink("../archives/real.tarv", folder.PathOf("game/Data.tarv").c_str()), 0);
  ASSERT_EQ(symlink("../archives/new.tarv", folder.PathOf("game/New.tarv").c_str()), 0);
  ASSERT_EQ(mkfifo(folder.PathOf("game/fifo.tarv").c_str(), 0600), 0);
  folder.MakeFolder("game/folder.tarv");
  const struct {
    std::string target;
    std::string written;  // empty: refused
  } cases[] = {
      {"game/Data.tarv", "archives/real.tarv"},
      {"game/New.tarv", "archives/new.tarv"},
      {"game/fifo.tarv", ""},
      {"game/folder.tarv", ""},
      {"game/" + std::string(246, 'n'), "game/" + std::string(246, 'n')},
      {"game/" + std::string(255, 'n'), "game/" + std::string(255, 'n')},
  };
  for (const auto& c : cases) {
    const ToolRun packed = RunTool(folder.PathOf("in") + " " + folder.PathOf(c.target));
    if (c.written.empty()) {
      EXPECT_EQ(packed.status, 1) << c.target;
      EXPECT_NE(packed.output.find("is not a regular file"), std::string::npos) << packed.output;
      continue;
    }
    EXPECT_EQ(packed.status, 0) << c.target.size() << ": " << packed.output;
    const std::string key = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
    PackedArchive a;
    ASSERT_EQ(OpenArchiveOnFile(a, folder.PathOf(c.written), &key), 0) << c.target;
    EXPECT_EQ(test::ReadArchiveMember(a, "keep.txt"), "kept") << c.target;
    DisposeArchive(a);
  }
  struct stat st {};
  ASSERT_EQ(lstat(folder.PathOf("game/Data.tarv").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_EQ(lstat(folder.PathOf("game/fifo.tarv").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(TemporariesOf(folder.PathOf("game/Data.tarv")).empty());
}

// A write that fails names the system's reason, and the pack leaves the old archive and no temporary (the
// file size limit stands in for a full disk).
TEST(ZerePack, AFailedWriteSaysWhy) {
  test::TempGameFolder folder;
  folder.WriteFile("in/noise.bin", test::NoiseData(200000, 5));
  const std::string old = folder.WriteFile("Data.tarv", "old");
  const ToolRun packed = RunTool(folder.PathOf("in") + " " + old, "", "trap '' XFSZ; ulimit -f 1; ");
  EXPECT_EQ(packed.status, 1) << packed.output;
  EXPECT_NE(packed.output.find("cannot write " + old + ": File too large"), std::string::npos)
      << packed.output;
  EXPECT_EQ(folder.ReadFile("Data.tarv"), "old");
  EXPECT_TRUE(TemporariesOf(old).empty());
}

// Only the code pages the archive format names are taken (a reader reads any other number as 932).
TEST(ZerePack, TakesOnlyTheCodePagesAnArchiveNames) {
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  const struct {
    const char* codePage;
    bool taken;
  } cases[] = {{"932", true},   {"936", true},   {"949", true},   {"950", true},
               {"1252", true},  {"65001", true}, {"32764", true}, {"32767", true},
               {"1250", false}, {"437", false},  {"0", false},    {"65535", false}};
  for (const auto& c : cases) {
    const ToolRun packed = RunTool(std::string("-c ") + c.codePage + " " + folder.PathOf("in") + " " +
                                   folder.PathOf("Data.tarv"));
    EXPECT_EQ(packed.status, c.taken ? 0 : 2) << c.codePage << ": " << packed.output;
    if (c.taken) {
      const ToolRun extracted = RunTool("-x " + folder.PathOf("Data.tarv") + " " + folder.PathOf("out"));
      EXPECT_EQ(extracted.status, 0) << c.codePage;
      EXPECT_EQ(folder.ReadFile("out/keep.txt"), "kept") << c.codePage;
    }
  }
}

// Makes `count` folders named `name`, each in the one before, in the folder `base` with the *at calls (no
// path is ever spelled whole), and in the deepest the file `file` holding `data` and a link to it named
// `link` (when not empty).
void MakeNestedAt(const std::string& base, const std::string& name, int count, const std::string& file,
                  const std::string& data, const std::string& link = "") {
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << base;
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0) << i;
    const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = child;
    ASSERT_GE(fd, 0) << i;
  }
  const int out = openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  EXPECT_EQ(write(out, data.data(), data.size()), ssize_t(data.size()));
  close(out);
  if (!link.empty()) {
    EXPECT_EQ(symlinkat(file.c_str(), fd, link.c_str()), 0);
  }
  close(fd);
}

// The file `file` below `count` folders named `name` in `base`, read folder by folder; "(missing)" when it
// is not there.
std::string ReadNestedAt(const std::string& base, const std::string& name, int count, const std::string& file) {
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < count && fd >= 0; ++i) {
    const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = child;
  }
  const int in = fd < 0 ? -1 : openat(fd, file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) close(fd);
  if (in < 0) return "(missing)";
  std::string data;
  char buffer[4096];
  for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) data.append(buffer, size_t(n));
  close(in);
  return data;
}

std::string Repeated(const std::string& part, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += part;
  return out;
}

// A tree as deep as the runtime's reader enters (256 folders nested) packs and reads back through it; one
// folder deeper is refused, naming that folder, with status 1 and the old archive as it was. A file below a
// path longer than the system's limit (40 folders of 200-byte names), and a link beside it to it, pack too.
// What packs extracts whole.
TEST(ZerePack, PacksEveryTreeTheReaderReadsAndRefusesADeeperOne) {
  const std::string longName = "L" + std::string(199, 'x');
  const struct {
    std::string name;
    int depth;
    bool packs;
  } cases[] = {{"d", 256, true}, {"d", 257, false}, {longName, 40, true}};
  test::TempGameFolder folder;
  for (const auto& c : cases) {
    const std::string at = c.name.substr(0, 1) + std::to_string(c.depth);
    folder.MakeFolder(at + "/in");
    MakeNestedAt(folder.PathOf(at + "/in"), c.name, c.depth, "deep.txt", "at the bottom", "alias.txt");
    const std::string old = folder.WriteFile(at + "/Data.tarv", "the archive that was there");
    const ToolRun packed = RunTool(folder.PathOf(at + "/in") + " " + old);
    const std::string nested = Repeated(c.name + "/", c.depth);
    if (!c.packs) {
      EXPECT_EQ(packed.status, 1) << at << ": " << packed.output;
      const std::string tooDeep = nested.substr(0, nested.size() - 1);
      EXPECT_NE(packed.output.find("the folder " + tooDeep + " lies deeper"), std::string::npos)
          << at << ": " << packed.output;
      EXPECT_EQ(folder.ReadFile(at + "/Data.tarv"), "the archive that was there") << at;
      EXPECT_TRUE(TemporariesOf(old).empty()) << at;
      continue;
    }
    EXPECT_EQ(packed.status, 0) << at << ": " << packed.output;
    EXPECT_EQ(packed.output.find("skipped"), std::string::npos) << at << ": " << packed.output;
    const std::string key = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
    PackedArchive a;
    ASSERT_EQ(OpenArchiveOnFile(a, old, &key), 0) << at;
    EXPECT_EQ(test::ReadArchiveMember(a, nested + "deep.txt"), "at the bottom") << at;
    EXPECT_EQ(test::ReadArchiveMember(a, nested + "alias.txt"), "at the bottom") << at;
    DisposeArchive(a);
    const ToolRun extracted = RunTool("-x " + old + " " + folder.PathOf(at + "/out"));
    EXPECT_EQ(extracted.status, 0) << at << ": " << extracted.output;
    for (const char* file : {"deep.txt", "alias.txt"})
      EXPECT_EQ(ReadNestedAt(folder.PathOf(at + "/out"), c.name, c.depth, file), "at the bottom") << at << file;
  }
}

// Names that code page 932 spells otherwise pack under its spelling, each told on a line of its own, and
// are found under it.
TEST(ZerePack, TellsEachNameTheCodePageSpellsOtherwise) {
  const struct {
    const char* character;
    const char* spelled;
    const char* inArchive;  // the character in code page 932
  } cases[] = {
      {"〜", "～", "\x81\x60"}, {"−", "－", "\x81\x7C"}, {"‖", "∥", "\x81\x61"},  {"—", "―", "\x81\x5C"},
      {"¢", "￠", "\x81\x91"},  {"£", "￡", "\x81\x92"}, {"¬", "￢", "\x81\xCA"},
  };
  test::TempGameFolder folder;
  for (const auto& c : cases) folder.WriteFile(std::string("in/a") + c.character + ".txt", c.character);
  folder.WriteFile("in/plain.txt", "plain");
  const std::string archive = folder.PathOf("Data.tarv");
  const ToolRun packed = RunTool("-c 932 " + folder.PathOf("in") + " " + archive);
  ASSERT_EQ(packed.status, 0) << packed.output;
  EXPECT_EQ(packed.output.find("plain.txt"), std::string::npos) << packed.output;
  const std::string key = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
  PackedArchive a;
  ASSERT_EQ(OpenArchiveOnFile(a, archive, &key), 0);
  for (const auto& c : cases) {
    const std::string line = std::string("zere-pack: a") + c.character + ".txt: " + c.character +
                             " stored as " + c.spelled + ", the code page's spelling\n";
    EXPECT_NE(packed.output.find(line), std::string::npos) << c.character << ": " << packed.output;
    EXPECT_EQ(test::ReadArchiveMember(a, std::string("a") + c.inArchive + ".txt"), c.character)
        << c.character;
  }
  DisposeArchive(a);
}

// What a left-out entry is, told as it is; a name that is not UTF-8 is told so; an empty archive extracts to
// an empty folder.
TEST(ZerePack, TellsWhatItLeavesOutOrRefuses) {
  test::TempGameFolder folder;
  folder.WriteFile("in/keep.txt", "kept");
  ASSERT_EQ(symlink("missing.txt", folder.PathOf("in/dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", folder.PathOf("in/loop").c_str()), 0);
  ASSERT_EQ(symlink(folder.WriteFile("outside.txt", "outside").c_str(), folder.PathOf("in/out").c_str()), 0);
  ASSERT_EQ(symlink(".", folder.PathOf("in/self").c_str()), 0);
  const ToolRun packed = RunTool(folder.PathOf("in") + " " + folder.PathOf("Data.tarv"));
  EXPECT_EQ(packed.status, 0) << packed.output;
  for (const char* told :
       {"skipped dangling: a link to nothing", "skipped loop: a link loop",
        "skipped out: a link out of the folder", "skipped self: a link to the folder itself"})
    EXPECT_NE(packed.output.find(told), std::string::npos) << packed.output;

  folder.WriteFile("raw/\x95\x5C.txt", "a Shift-JIS name");
  const ToolRun raw = RunTool(folder.PathOf("raw") + " " + folder.PathOf("Raw.tarv"));
  EXPECT_EQ(raw.status, 1);
  EXPECT_NE(raw.output.find("is not UTF-8"), std::string::npos) << raw.output;

  folder.MakeFolder("empty");
  ASSERT_EQ(RunTool(folder.PathOf("empty") + " " + folder.PathOf("Empty.tarv")).status, 0);
  ASSERT_EQ(RunTool("-x " + folder.PathOf("Empty.tarv") + " " + folder.PathOf("emptyOut")).status, 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder.PathOf("emptyOut")));
}

}  // namespace
