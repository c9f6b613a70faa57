// zere-pack: what it packs reads back through the runtime's reader, and it lists, extracts and reports
// damaged archives; it packs only the folders and regular files inside the folder it is given.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "files/key_file.h"
#include "files/probe_archive.h"
#include "support/archive_fixture.h"

namespace {

const std::string kPack = std::string(ZERE_TOOLS_DIR) + "/zere-pack";

struct ToolRun {
  int status;
  std::string output;
};

// Runs the tool under a time limit: a run that blocks ends as a failure (status 124), never hangs the tests.
// `workingFolder`, when given, is the folder it runs in.
ToolRun RunTool(const std::string& arguments, const std::string& workingFolder = "") {
  std::string output;
  const std::string in = workingFolder.empty() ? "" : "cd '" + workingFolder + "' && ";
  FILE* p = popen((in + "timeout -k 5 30 " + kPack + " " + arguments + " 2>&1").c_str(), "r");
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

}  // namespace
