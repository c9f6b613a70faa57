/*
 * Checks the helpers that work on the game's own folder: path checks, folder making, the error
 * log, text files, base folders and movie names, with Base64, URL encoding and the clipboard
 * beside them. The file tests work in temporary folders and compare what a call returns with what
 * is on disk afterwards. Failed writes are brought about by the global gReplaceFileFault, by a
 * folder sitting where the log should be, or by refused access. Tests that change that fault or
 * gZereFolder put it back before they end, since both outlive a single test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/clipboard_text.h"
#include "files/error_log.h"
#include "files/exe_folder.h"
#include "files/replace_file.h"
#include "files/safe_path.h"
#include "files/web_encoding.h"
#include "state/startup_globals.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"
#include "support/writes_refused.h"

namespace {

class FileRoutinesTest : public test::FreshGameTest {};

TEST_F(FileRoutinesTest, IsSafeRelativePath) {
  test::TempGameFolder game;
  struct Case {
    const char* path;
    int strict;
    bool safe;
  };
  // Dots are judged by whole components: "..abc" passes under both strict values, while
  // "a/../b.txt" is refused although it would end up inside the folder. Both kinds of slash
  // separate components. A drive colon and a percent sign are refused, but an empty name, a
  // doubled inner slash and a closing slash pass.
  const std::vector<Case> cases = {
      {"Save/file.txt", 0, true},
      {"Save\\file.txt", 1, true},
      {"a/../b.txt", 0, false},
      {"..abc", 0, true},
      {"..abc", 1, true},
      {"../x.txt", 0, false},
      {"..\\x.txt", 0, false},
      {"..", 0, false},  // resolves to the folder above
      {"C:x.txt", 0, false},
      {"50%.txt", 0, false},
      {"a//b.txt", 0, true},
      {"//server/share", 0, false},
      {"\\\\server\\share", 0, false},
      {"/etc/passwd", 0, false},  // a single leading separator is refused too
      {"\\x.txt", 0, false},
      {"a/./b", 0, false},
      {"a/.\\b", 0, false},
      {"", 0, true},
      {"folder/", 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeRelativePathIn(game.Path(), c.path, c.strict), c.safe)
        << c.path << " strict " << c.strict;
  }
}

TEST_F(FileRoutinesTest, IsSafeRelativePathFollowsLinksThatLeaveTheFolder) {
  test::TempGameFolder game, outside;
  game.MakeFolder("Save");
  ASSERT_EQ(symlink(outside.Path().c_str(), game.PathOf("Escape").c_str()), 0);
  ASSERT_EQ(symlink(game.PathOf("Save").c_str(), game.PathOf("Inner").c_str()), 0);
  // The link itself is refused as well as a name beneath it, so a caller cannot be handed the
  // outside folder either way.
  EXPECT_FALSE(IsSafeRelativePathIn(game.Path(), "Escape/x.txt", 0));
  EXPECT_FALSE(IsSafeRelativePathIn(game.Path(), "Escape", 0));
  EXPECT_TRUE(IsSafeRelativePathIn(game.Path(), "Inner/x.txt", 0));
  // Folders that do not exist yet cannot lead anywhere else, so a name through them passes. This
  // lets a path be checked before its folders are made.
  EXPECT_TRUE(IsSafeRelativePathIn(game.Path(), "New/Deeper/x.txt", 0));
}

TEST_F(FileRoutinesTest, CreatePathFolders) {
  test::TempGameFolder game;
  const std::string before = std::filesystem::current_path();
  struct Case {
    const char* path;
    const char* result;
    std::vector<const char*> folders;  // made under the base
  };
  // The result is the part after the last separator. A refused path and a path ending in a
  // separator both give an empty result, so the result alone does not tell them apart; the folders
  // found on disk do.
  const std::vector<Case> cases = {
      {"One\\Two\\file.txt", "file.txt", {"One", "One/Two"}},
      {"bare.txt", "bare.txt", {}},
      {"C:\\x\\y.txt", "", {}},
      {"A/../B/c.txt", "", {}},                 // a ".." component is refused, nothing is made
      {"Name..s/f.txt", "f.txt", {"Name..s"}},  // names keep their dots
      {"/Lead/f.txt", "f.txt", {"Lead"}},
      {"Only/", "", {"Only"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreatePathFolders(c.path, game.Path()), c.result) << c.path;
    for (const char* folder : c.folders) EXPECT_TRUE(game.Exists(folder)) << c.path << ": " << folder;
  }
  // "A" stands before the ".." in the refused path, so its absence shows that the whole path is
  // checked before the first folder is made.
  EXPECT_FALSE(game.Exists("A")) << "nothing is made for a refused path";
  EXPECT_FALSE(game.Exists("B"));
  EXPECT_EQ(std::filesystem::current_path(), before) << "the current folder never changes";
  // Existing folders are found whatever their letter case; no second spelling is made beside them.
  game.MakeFolder("save/deep");
  // "SAVE" finds save and "Deep" finds deep, so New is the one folder made here, in the spelling
  // given.
  EXPECT_EQ(CreatePathFolders("SAVE\\Deep\\New\\f.txt", game.Path()), "f.txt");
  EXPECT_TRUE(game.Exists("save/deep/New"));
  EXPECT_FALSE(game.Exists("SAVE"));
  // A base given with doubled slashes works the same.
  EXPECT_EQ(CreatePathFolders("X\\y.txt", game.Path() + "/"), "y.txt");
  EXPECT_TRUE(game.Exists("X"));
}

TEST_F(FileRoutinesTest, AppendErrorLogAppendsCrLfLinesAndNeverDeletes) {
  test::TempGameFolder game;
  EXPECT_TRUE(AppendErrorLogIn(game.Path(), "first"));
  EXPECT_TRUE(AppendErrorLogIn(game.Path(), "second\nline"));
  // Each call adds one closing CR LF, and a line feed inside the text becomes CR LF too, so the
  // second call writes two lines.
  EXPECT_EQ(game.ReadFile("Zere_ErrorLog.txt"), "first\r\nsecond\r\nline\r\n");
  // A log that cannot be opened is reported and left alone.
  test::TempGameFolder blocked;
  blocked.MakeFolder("Zere_ErrorLog.txt");
  // The file inside shows that the folder in the log's place was neither removed nor replaced to
  // make room for a log.
  blocked.WriteFile("Zere_ErrorLog.txt/keep", "x");
  EXPECT_FALSE(AppendErrorLogIn(blocked.Path(), "line"));
  EXPECT_EQ(blocked.ReadFile("Zere_ErrorLog.txt/keep"), "x");
}

// A report writes four lines: a log that cannot be written names its reason once a run, not at each line.
TEST_F(FileRoutinesTest, ALogThatCannotBeWrittenIsNamedOnceARun) {
  test::TempGameFolder blocked;
  blocked.MakeFolder("Zere_ErrorLog.txt");
  testing::internal::CaptureStderr();
  // Every call still returns false; just the message is held back after the first. The capture
  // spans all four calls, so a repeated message would make the compared text longer.
  for (const char* line : {"first", "second", "third", "--------------------"})
    EXPECT_FALSE(AppendErrorLogIn(blocked.Path(), line));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error log: cannot write " + blocked.Path() + "Zere_ErrorLog.txt: Is a directory\n");
}

// A line that cannot be written (a full disk) leaves no empty log where there was none, and a log that was
// there keeps what it held.
TEST_F(FileRoutinesTest, AFailedErrorLogWriteLeavesNoNewLog) {
  test::TempGameFolder fresh, logged;
  logged.WriteFile("Zere_ErrorLog.txt", "old\r\n");
  // The fault is global, so both results are kept in variables and the fault is switched off
  // before anything is checked.
  gReplaceFileFault = REPLACE_FAIL_WRITE;
  const bool freshWritten = AppendErrorLogIn(fresh.Path(), "line");
  const bool loggedWritten = AppendErrorLogIn(logged.Path(), "line");
  gReplaceFileFault = REPLACE_FAIL_NONE;
  EXPECT_FALSE(freshWritten);
  EXPECT_FALSE(loggedWritten);
  EXPECT_FALSE(fresh.Exists("Zere_ErrorLog.txt")) << "no empty log left behind";
  EXPECT_EQ(logged.ReadFile("Zere_ErrorLog.txt"), "old\r\n");
}

// A write that fails names the system's reason on standard error (a box, where there is one, names none).
TEST_F(FileRoutinesTest, AFailedWriteNamesItsReasonOnStandardError) {
  test::TempGameFolder game;
  test::MessageBoxRecorder boxes;
  const struct {
    const char* what;
    ReplaceStage fault;
    int error;
    // Kept as a callable so that the write runs inside the loop, after the fault is set and the
    // capture has begun.
    std::function<bool()> write;
    std::string line;
  } cases[] = {
      {"the error log", REPLACE_FAIL_WRITE, ENOSPC, [&] { return AppendErrorLogIn(game.Path(), "line"); },
       "error log: cannot write " + game.Path() + "Zere_ErrorLog.txt: No space left on device\n"},
      {"a text file", REPLACE_FAIL_CREATE, EMFILE, [&] { return WriteTextFile("x", game.PathOf("out.txt")); },
       "text file: cannot write " + game.PathOf("out.txt") + ": Too many open files\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gReplaceFileFault = c.fault;
    // The injected failure carries this error number, and the system's text for it ends the
    // message: ENOSPC gives "No space left on device".
    gReplaceFileFaultError = c.error;
    testing::internal::CaptureStderr();
    const bool written = c.write();
    const std::string err = testing::internal::GetCapturedStderr();
    gReplaceFileFault = REPLACE_FAIL_NONE;
    // Set back to EIO so that the next case or test does not inherit this case's error number.
    gReplaceFileFaultError = EIO;
    EXPECT_FALSE(written);
    EXPECT_EQ(err, c.line);
  }
}

// In a folder of another user, or with a log file of another user, the line names the refusal (not the
// missing file that a second plain open finds after the create was refused); in a folder of the player's
// own the line is written.
TEST_F(FileRoutinesTest, ARefusedErrorLogNamesTheRefusal) {
  const struct {
    const char* what;
    bool logThere;
    bool refused;
    std::string reason;
  } cases[] = {
      {"the player's own folder", false, false, ""},
      {"a folder of another user", false, true, "Permission denied"},
      {"a log file of another user", true, true, "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempGameFolder game;
    // The old log has to be written before access is refused below.
    if (c.logThere) game.WriteFile("Zere_ErrorLog.txt", "old\r\n");
    std::string err;
    bool written = false;
    {
      // Filled just for the refused cases, and destroyed at the end of the block, before the log
      // is read back.
      std::optional<test::WritesRefused> refused;
      if (c.refused) {
        refused.emplace(game.Path());
        ASSERT_TRUE(refused->Refused()) << "the folder could not be made another user's";
      }
      testing::internal::CaptureStderr();
      written = AppendErrorLogIn(game.Path(), "line");
      err = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(written, !c.refused);
    EXPECT_EQ(err, c.refused
                       ? "error log: cannot write " + game.Path() + "Zere_ErrorLog.txt: " + c.reason + "\n"
                       : "");
    // An old log keeps exactly its text, a refused folder without a log reads back as empty text,
    // and the player's own folder holds the new line.
    EXPECT_EQ(game.ReadFile("Zere_ErrorLog.txt"), c.logThere ? "old\r\n" : (c.refused ? "" : "line\r\n"));
  }
}

TEST_F(FileRoutinesTest, WriteTextFileWritesCrLfOrShowsItsMessage) {
  test::TempGameFolder game;
  test::MessageBoxRecorder boxes;
  ASSERT_TRUE(WriteTextFile("a\nb", game.PathOf("out.txt")));
  // Line feeds become CR LF, but unlike the error log no line end is added after the last line.
  EXPECT_EQ(game.ReadFile("out.txt"), "a\r\nb");
  ASSERT_TRUE(WriteTextFile("new", game.PathOf("out.txt")));
  EXPECT_EQ(game.ReadFile("out.txt"), "new") << "replaces the file";
  EXPECT_TRUE(boxes.Boxes().empty());
  // A missing folder is not made: the write fails and shows one box that names the full path.
  EXPECT_FALSE(WriteTextFile("x", game.PathOf("NoFolder/out.txt")));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find(game.PathOf("NoFolder/out.txt")), std::string::npos);
  // This runs after two good writes and a failed one, so it covers leftovers from both outcomes.
  for (const auto& entry : std::filesystem::directory_iterator(game.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "no temporary left";
  }
}

TEST_F(FileRoutinesTest, WriteTextFileFindsFoldersAndFilesWhateverTheirCase) {
  test::TempGameFolder game;
  test::MessageBoxRecorder boxes;
  game.WriteFile("save/Note.TXT", "old");
  // The backslash counts as a separator, "SAVE" finds save and "note.txt" finds Note.TXT. Without
  // the match, a case-sensitive file system would end up with a second file beside the old one.
  ASSERT_TRUE(WriteTextFile("new", game.Path() + "SAVE\\note.txt"));
  EXPECT_EQ(game.ReadFile("save/Note.TXT"), "new") << "the existing file is replaced";
  ASSERT_TRUE(WriteTextFile("other", game.Path() + "Save\\Other.txt"));
  EXPECT_EQ(game.ReadFile("save/Other.txt"), "other") << "a new file goes into the existing folder";
  EXPECT_FALSE(game.Exists("SAVE")) << "no folder or file named with a backslash or another spelling";
  EXPECT_FALSE(game.Exists("Save"));
  EXPECT_TRUE(boxes.Boxes().empty());
  // A relative path lies in the game folder.
  const std::string saved = gZereFolder;
  // A relative path is joined to this global. It is put back before the checks, so a failed one
  // cannot leave it pointing at the temporary folder.
  gZereFolder = game.Path();
  const bool written = WriteTextFile("rel", "SAVE\\rel.txt");
  gZereFolder = saved;
  EXPECT_TRUE(written);
  EXPECT_EQ(game.ReadFile("save/rel.txt"), "rel");
}

TEST_F(FileRoutinesTest, GetBaseFolder) {
  // The second argument picks the base: 0 and 2 return the given folder unchanged, 1 the game's
  // folder, and 3 an empty string.
  EXPECT_EQ(GetBaseFolder("Some/", 0), "Some/");
  EXPECT_EQ(GetBaseFolder("Some/", 2), "Some/");
  EXPECT_EQ(GetBaseFolder("Some/", 1), GetExeFolder());
  EXPECT_EQ(GetBaseFolder("Some/", 3), "");
  // The closing slash lets callers append a file name directly.
  EXPECT_EQ(GetExeFolder().back(), '/');
}

TEST_F(FileRoutinesTest, EncodeBase64) {
  // One byte left over gives two padding signs, two bytes give one, and a full group of three
  // none. The bytes FF FE FD split into the 6-bit values 63, 63, 59 and 61, which are "//79".
  const std::vector<std::pair<std::string, std::string>> cases = {{"", ""},
                                                                  {"M", "TQ=="},
                                                                  {"Ma", "TWE="},
                                                                  {"Man", "TWFu"},
                                                                  {"\xFF\xFE\xFD", "//79"},
                                                                  {"hello world", "aGVsbG8gd29ybGQ="},
                                                                  {std::string("\0\0", 2), "AAA="}};
  // The length is passed on its own, so two zero bytes are encoded as data and do not end the
  // text.
  for (const auto& [in, out] : cases) EXPECT_EQ(EncodeBase64(in.data(), in.size()), out) << in;
}

TEST_F(FileRoutinesTest, UrlEncode) {
  // "&" and "=" stay as they are, so a whole query of name=value pairs can be passed at once. "+"
  // and "%" are themselves escaped, so text that is already encoded would be encoded a second
  // time: "%2F" would become "%252F".
  const std::vector<std::pair<std::string, std::string>> cases = {{"azAZ09&*-._=", "azAZ09&*-._="},
                                                                  {"a b", "a+b"},
                                                                  {"\xE3", "%E3"},
                                                                  {"/", "%2F"},
                                                                  {"?~+%", "%3F%7E%2B%25"},
                                                                  {"", ""},
                                                                  {std::string("\x7F\x80", 2), "%7F%80"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(UrlEncode(in), out) << in;
}

TEST_F(FileRoutinesTest, IsMovieFileName) {
  // The part from the last dot decides, in any letter case: "a.ogv.png" is no movie, and neither
  // is "aogv", which has no dot. Nothing needs to stand before the dot, so ".mpg" counts.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"intro.OGV", true}, {"a.avi", true}, {"x.Mp4", true},      {".mpg", true},
      {"song.ogg", false}, {"ogv", false},  {"a.ogv.png", false}, {"aogv", false}};
  for (const auto& [name, movie] : cases) EXPECT_EQ(IsMovieFileName(name), movie) << name;
}

}  // namespace

namespace {

TEST_F(FileRoutinesTest, GameFolderIsTheBaseOfTheErrorLog) {
  test::TempGameFolder game;
  const std::string saved = gZereFolder;
  // The calls below that take no folder argument work in the folder named by this global.
  gZereFolder = game.Path();
  EXPECT_EQ(GetExeFolder(), game.Path());
  // Widening byte by byte equals UTF-16 just for ASCII, so this comparison relies on the temporary
  // path holding no other characters.
  EXPECT_EQ(GetExeFolderW(), std::u16string(game.Path().begin(), game.Path().end()));
  EXPECT_TRUE(AppendErrorLog("line"));
  EXPECT_EQ(game.ReadFile("Zere_ErrorLog.txt"), "line\r\n");
  EXPECT_TRUE(IsSafeRelativePath("Save/x.txt", 1));
  gZereFolder = saved;
}

}  // namespace

namespace {

TEST_F(FileRoutinesTest, ClipboardRefusesEmptyText) {
  EXPECT_FALSE(SetClipboardText(""));
  // Null is refused like empty text. False is also the answer where there is no clipboard, so the
  // "x" below is needed to tell the two apart.
  EXPECT_FALSE(SetClipboardText(nullptr));
  // Without a display there is no clipboard: nothing is put and nothing is read.
  if (!SetClipboardText("x")) {
    EXPECT_TRUE(GetClipboardText().empty());
  }
}

}  // namespace
