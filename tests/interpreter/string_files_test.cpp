// Command 122's file, folder, Base64 and query operations in a temporary game folder: reads with their
// conversions, writes through the game folder's names, folder lists, and every path refusal.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "data/basic_data.h"
#include "data/common_event.h"
#include "files/beneath.h"
#include "interpreter/game_folder_scope.h"
#include "interpreter/interpreter_harness.h"
#include "map/zere_map.h"
#include "messages/translate.h"
#include "state/startup_globals.h"

namespace {

using test::Command;

// Expected messages go through the same translation as the program's own, so the checks do not
// depend on the language in use.
std::string T(const char16_t* key) { return TranslateText(key); }

// Number variables start at 2000000 and string variables at 3000000; the target is string variable
// 1.
constexpr int32_t kVar = 2000000, kStr = 3000000, kTarget = kStr + 1;
constexpr int32_t kRead = 5, kWrite = 6, kList = 7, kBase64 = 14;
// The three-byte UTF-8 signature, which reads drop and writes with option 1 put in front.
const std::string kBom = "\xEF\xBB\xBF";

// A literal source (the file name or query) with the operation and, when given, the encoding option.
EventCommand FileOp(int32_t op, const std::string& source, int32_t option = -1) {
  // The operation number sits from bit 8 up, so a read is 5 << 8 = 1280. The low bits stay 0,
  // which selects the literal text as the source. An option of -1 leaves the fifth argument out
  // altogether, which is not the same as passing 0.
  std::vector<int32_t> args{122, kTarget, op << 8, 0};
  if (option >= 0) args.push_back(option);
  return Command(std::move(args), 0, {source});
}

class StringFilesTest : public test::InterpreterTest {
 protected:
  StringFilesTest() { gBasicData.utf8 = 1; }
  // Runs one operation on a target holding `target`; answers the target's text afterwards.
  std::string Run(EventCommand command, const std::string& target = "before") {
    // The known text makes a refusal visible: "before" afterwards means that nothing was stored,
    // while an empty result means that empty text was.
    gVariables.SetString(kTarget, target);
    // RunMain adds an event for each command, and a test calls this many times, so the events of
    // earlier calls are dropped first.
    gMap.events.clear();
    RunMain(test::Program({std::move(command)}));
    return gVariables.GetString(kTarget);
  }
  const test::TempGameFolder& Folder() const { return scope_.Folder(); }

  // The test framework builds a new fixture for each test, so each starts in a game folder of its
  // own.
  test::GameFolderScope scope_;
};

TEST_F(StringFilesTest, ReadsConvertAndCompileTheFileText) {
  Folder().WriteFile("notes/plain.txt", "HP \\v[1]\r\nend");
  Folder().WriteFile("notes/bom.txt", kBom + "signed");
  // 82 A0 is the Shift_JIS form of the expected character and is not valid UTF-8, so the read has
  // to convert it.
  Folder().WriteFile("notes/sjis.txt", std::string("\x82\xA0", 2));
  // The length is given explicitly, since a plain literal would end at the NUL and the file would
  // hold only "cut".
  Folder().WriteFile("notes/nul.txt", std::string("cut\0here", 8));
  gVariables.SetValue(kVar + 1, 9);
  struct Case {
    const char* what;
    EventCommand command;
    std::string expect;
  } cases[] = {
      {"control codes take effect", FileOp(kRead, "notes/plain.txt"), "HP 9\nend"},
      {"letter case of the name is ignored", FileOp(kRead, "NOTES/Plain.TXT"), "HP 9\nend"},
      {"the signature goes", FileOp(kRead, "notes/bom.txt"), "signed"},
      {"text that is not UTF-8 is converted", FileOp(kRead, "notes/sjis.txt"), "あ"},
      {"the file ends at a NUL", FileOp(kRead, "notes/nul.txt"), "cut"},
      {"a missing file", FileOp(kRead, "notes/none.txt"), "<NoFile>"},
  };
  // A missing file stores "<NoFile>" and makes no report. The refused names of the next test
  // instead leave the target alone.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.command), c.expect);
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(StringFilesTest, ReadsAndQueriesRefuseNamesThatLeaveTheGameFolder) {
  test::TempGameFolder outside;
  outside.WriteFile("secret.txt", "secret");
  // The link gives a path that leaves the game folder without "..", a drive letter or a leading
  // slash, so a check of the name alone would let it pass.
  ASSERT_EQ(symlink(outside.Path().c_str(), Folder().PathOf("link").c_str()), 0);
  Folder().WriteFile("inside.txt", "in");
  const char* names[] = {"../secret.txt", "C:secret.txt", "/etc/hostname", "\\secret.txt", "link/secret.txt"};
  // Reads and Base64 leave the target untouched for these names, but a query always has an answer
  // to store: 0 for existence, -1 for the sound's length.
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(FileOp(kRead, name)), "before") << "the target is not changed";
    EXPECT_EQ(Run(FileOp(kBase64, name)), "before");
    EXPECT_EQ(Run(FileOp(kRead, std::string("<<GET_FILE_EXIST>>") + name)), "0");
    EXPECT_EQ(Run(FileOp(kRead, std::string("<<GET_SOUNDTIME>>") + name)), "-1");
  }
  EXPECT_EQ(Run(FileOp(kRead, "<<GET_DIRECTORY_EXIST>>link/")), "0");
  EXPECT_TRUE(TakeReports().empty()) << "refusals are told only in test play";
  // In test play the refusal is told as well. The expected report shows the general
  // outside-the-folder message in the place where other reports have the file name.
  gTestPlay = 1;
  Run(FileOp(kRead, "../secret.txt"));
  EXPECT_EQ(
      TakeReports(),
      std::vector<std::string>{
          T(u"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。") + " | " +
          T(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)") + " | @event"});
  // An ordinary name still gives 1 through the same query, so the zeros above come from the names
  // and not from a query that always fails.
  EXPECT_EQ(Run(FileOp(kRead, "<<GET_FILE_EXIST>>inside.txt")), "1");
}

TEST_F(StringFilesTest, WritesGoThroughTheGameFolderAndKeepTheTarget) {
  // The written text is the target's own, and each LF becomes CR LF in the file while the variable
  // keeps its LF.
  EXPECT_EQ(Run(FileOp(kWrite, "out/new.txt"), "one\ntwo"), "one\ntwo");
  EXPECT_EQ(Folder().ReadFile("out/new.txt"), "one\r\ntwo");
  // Option 1 adds the signature. The differently cased name finds the existing file and replaces
  // its whole content, so no second folder "OUT" may appear, nor may a temporary file remain.
  Run(FileOp(kWrite, "OUT/NEW.TXT", 1), "again");
  EXPECT_EQ(Folder().ReadFile("out/new.txt"), kBom + "again") << "the existing file, whatever the case";
  EXPECT_FALSE(Folder().Exists("OUT"));
  EXPECT_FALSE(Folder().Exists("out/new.txt.tmp"));
  EXPECT_TRUE(TakeReports().empty());

  // The refusal concerns files with such an ending inside a BasicData folder. It comes after the
  // folder creation, so the folder exists afterwards and the file does not.
  Run(FileOp(kWrite, "Data/BasicData/Evil.dat"), "x");
  EXPECT_TRUE(Folder().Exists("Data/BasicData")) << "the folders are made before the refusal";
  EXPECT_FALSE(Folder().Exists("Data/BasicData/Evil.dat"));
  EXPECT_EQ(TakeReports(), std::vector<std::string>{T(u"【文字列操作】Basicdataと名の付くフォルダ内に.datや."
                                                      u"projectファイルを出力することはできません。") +
                                                    " | Data/BasicData/Evil.dat | @event"});
  Run(FileOp(kWrite, "a/./b.txt"), "x");
  EXPECT_EQ(TakeReports(),
            std::vector<std::string>{
                T(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)") +
                " | a/./b.txt | @event"});
  Run(FileOp(kWrite, "../up.txt"), "x");
  EXPECT_TRUE(TakeReports().empty()) << "\"..\" is told only in test play";
  EXPECT_FALSE(Folder().Exists("../up.txt"));
}

TEST_F(StringFilesTest, FolderListsAndBase64) {
  Folder().WriteFile("list/one.txt", "1");
  Folder().WriteFile("list/two.txt", "2");
  Folder().MakeFolder("empty");
  std::string list = Run(FileOp(kList, "LIST"));
  std::vector<std::string> names;
  // Splits at each LF, with the end of the text closing the last name: for "a\nb" the starts are 0
  // and 2, and the next start, 4, ends the loop. A trailing LF would add an empty name and fail
  // the comparison.
  for (size_t start = 0, lf; start <= list.size(); start = lf + 1) {
    lf = std::min(list.find('\n', start), list.size());
    names.push_back(list.substr(start, lf - start));
  }
  // The order in which a folder gives its entries is not fixed, so the names are sorted before
  // they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one.txt", "two.txt"})) << list;
  // An empty folder gives empty text, which keeps it apart from a missing or refused one with
  // "<<ERROR>>".
  EXPECT_EQ(Run(FileOp(kList, "empty")), "");
  EXPECT_EQ(Run(FileOp(kList, "missing")), "<<ERROR>>");
  EXPECT_EQ(Run(FileOp(kList, "../")), "<<ERROR>>");
  EXPECT_NE(Run(FileOp(kList, "")).find("list"), std::string::npos) << "an empty name lists the game folder";
  EXPECT_EQ(Run(FileOp(kList, ".")), Run(FileOp(kList, ""))) << "\".\" lists the game folder too";
  for (const char* refused : {"./", "./list", "list/./"}) {
    EXPECT_EQ(Run(FileOp(kList, refused)), "<<ERROR>>") << refused << ": the name check refuses \"./\"";
  }

  Folder().WriteFile("abc.bin", "abc");
  // The map file really exists, so the result below is a refusal of its kind and not the answer
  // for a missing file, which would be "<NoFile>".
  Folder().WriteFile("Data/Map001.mps", "map");
  EXPECT_EQ(Run(FileOp(kBase64, "abc.bin")), "YWJj");
  EXPECT_EQ(Run(FileOp(kBase64, "nothing.bin")), "<NoFile>");
  EXPECT_TRUE(TakeReports().empty());
  EXPECT_EQ(Run(FileOp(kBase64, "Data/Map001.mps")), "before");
  EXPECT_EQ(TakeReports(),
            std::vector<std::string>{
                T(u"【文字列操作】セキュリティの都合で、Base64読込では以下のファイルを読み込めません。") +
                " | Data/Map001.mps | @event"});
}

TEST_F(StringFilesTest, AnUnsafeFolderNameInTestPlayIsReportedAsAbsoluteThenAsNoFolder) {
  gTestPlay = 1;
  // One command makes two reports. The refusal names the path as written; the check for the folder
  // then runs on the text that replaced it, so the second report shows "<<ERROR>>" where a merely
  // missing folder shows its own name.
  EXPECT_EQ(Run(FileOp(kList, "../")), "<<ERROR>>");
  const std::string noFolder =
      T(u"[文字列操作]ﾃｽﾄ専用ｴﾗｰ:指定されたフォルダが存在しないか、暗号化データ内のファイルリストは読み込めません。");
  EXPECT_EQ(TakeReports(),
            (std::vector<std::string>{
                T(u"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。") + " | ../ | @event",
                noFolder + " | <<ERROR>> | @event"}));
  EXPECT_EQ(Run(FileOp(kList, "missing")), "<<ERROR>>");
  EXPECT_EQ(TakeReports(), std::vector<std::string>{noFolder + " | missing | @event"});
}

TEST_F(StringFilesTest, QueriesAboutTheGame) {
  Folder().WriteFile("dir/file.txt", "x");
  gMap.eventIdByName = {{"Door", 4}};
  gMap.tileSetImageName = "base.png";
  // The autotile array counts from 0 and the query from 1: index 30 answers to 31. Query 0 gives
  // the base tile set, and 32 is past the end.
  gMap.autotileImageNames[30] = "auto31.png";
  gCommonEventNameMap = {{"Shop", 6}};
  // Widths count one for an ASCII character and two for a full-width one, so "aあ\\b" is 1 + 2 + 1
  // + 1 = 5 and a cut at 3 keeps "aあ". A cut query whose ">>" is missing is no query, and its text
  // is stored as it stands.
  struct Case {
    std::string source, expect;
  } cases[] = {
      {"<<GET_FILE_EXIST>>dir/FILE.txt", "1"},
      {"<<GET_FILE_EXIST>>dir/none.txt", "0"},
      {"<<GET_DIRECTORY_EXIST>>dir/", "1"},
      {"<<GET_DIRECTORY_EXIST>>dir/file.txt", "0"},
      // "." is the game folder, a folder; it is not looked for in the folder above, which lies outside.
      {"<<GET_DIRECTORY_EXIST>>.", "1"},
      {"<<GET_DIRECTORY_EXIST>>./", "1"},
      {"<<GET_DIRECTORY_EXIST>>dir/.", "1"},
      {"<<GET_DIRECTORY_EXIST>>dir/file.txt/.", "0"},
      {"<<GET_SOUNDTIME>>dir/file.txt", "-1"},
      {"<<GET_MAPEVENT_ID_FROM_NAME>>Door", "4"},
      {"<<GET_MAPEVENT_ID_FROM_NAME>>Window", "-1"},
      {"<<GET_MAPEVENT_NAME_FROM_ID>>12", "<<NotFound>>"},
      {"<<GET_COMMONEVENT_ID_FROM_NAME>>Shop", "6"},
      {"<<GET_COMMONEVENT_ID_FROM_NAME>>Inn", "-1"},
      {"<<GET_TILE_FILENAME>>0", "base.png"},
      {"<<GET_TILE_FILENAME>>31", "auto31.png"},
      {"<<GET_TILE_FILENAME>>32", "<<NotFound>>"},
      {"<<GET_MAPEV_FILENAME>>-1", "<<NotFound>>"},
      {"<<GET_STRING_WIDTH_COUNT>>aあ\\b", "5"},
      {"<<CUT_STRING_WIDTH_COUNT=4>>abcdef", "abcd"},
      {"<<CUT_STRING_WIDTH_COUNT=3>>aあb", "aあ"},
      {"<<CUT_STRING_WIDTH_COUNT=4 no end", "<<CUT_STRING_WIDTH_COUNT=4 no end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Run(FileOp(kRead, c.source)), c.expect);
  }
}

// A global, because the watch is a plain function pointer and cannot carry a counter of its own.
long gOpens = 0;
void CountOpen() { ++gOpens; }

// "File exists" of a plain file resolves its name once: with the folders the walk keeps open, a six-part name
// costs at most one open per part (five folders and the file), with the kernel resolving beneath or with the
// walk one name at a time.
TEST_F(StringFilesTest, FileExistsOfAPlainFileWalksItsNameOnce) {
  Folder().WriteFile("a/b/c/d/e/f.txt", "x");
  // Both ways of resolving a name must keep to the same limit, so the switch forces the walk in
  // the second pass.
  for (const bool walkOnly : {false, true}) {
    SCOPED_TRACE(walkOnly ? "the walk" : "the kernel beneath");
    gBeneathWalkOnly = walkOnly;
    gOpens = 0;
    // Set just before the command and taken away straight after it, so opens made by the test's
    // own file helpers are not counted.
    gBeneathOpenWatch = &CountOpen;
    EXPECT_EQ(Run(FileOp(kRead, "<<GET_FILE_EXIST>>a/b/c/d/e/f.txt")), "1");
    gBeneathOpenWatch = nullptr;
    EXPECT_LE(gOpens, 6) << "the name was resolved more than once";
  }
  // Switched back for later tests, as the flag is global.
  gBeneathWalkOnly = false;
}

}  // namespace
