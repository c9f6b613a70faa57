/*
 * Tests reading and writing the settings file, first on plain text and then on real files in a
 * temporary folder. Reading hands five values back through parameters and puts the rest into
 * globals, so the helpers gather both into one record that a single comparison can check. The
 * write tests set the globals, compare the file byte for byte and read it back. Reading must also
 * come before the write that works without memory, since it prepares what that write uses.
 */
#include "runtime/zere_ini.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "authoring/database_writers.h"
#include "authoring/temp_game_folder.h"
#include "files/replace_file.h"
#include "messages/translate.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "support/allocation_limit.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"

namespace {

class ZereIniTest : public test::FreshGameTest {};

struct IniValues {
  int32_t start, soft, window, sound, frameSkip;
  std::string proxy, port;
  int32_t screenShot, f12, display, oldDirectX, clipBoard, mainText, selectedText;
};

// A field added to the record has to be added here too, or a difference in it would pass
// unnoticed.
bool operator==(const IniValues& a, const IniValues& b) {
  return a.start == b.start && a.soft == b.soft && a.window == b.window && a.sound == b.sound &&
         a.frameSkip == b.frameSkip && a.proxy == b.proxy && a.port == b.port &&
         a.screenShot == b.screenShot && a.f12 == b.f12 && a.display == b.display &&
         a.oldDirectX == b.oldDirectX && a.clipBoard == b.clipBoard && a.mainText == b.mainText &&
         a.selectedText == b.selectedText;
}

// Lets a failed comparison print its values by name; the brackets make an empty proxy or port
// visible.
std::ostream& operator<<(std::ostream& out, const IniValues& v) {
  return out << "start " << v.start << " soft " << v.soft << " window " << v.window << " sound " << v.sound
             << " frameSkip " << v.frameSkip << " proxy [" << v.proxy << "] port [" << v.port << "] shot "
             << v.screenShot << " f12 " << v.f12 << " display " << v.display << " dx9 " << v.oldDirectX
             << " clip " << v.clipBoard << " main " << v.mainText << " f2 " << v.selectedText;
}

// The list fills the record by position, so its order must follow the field declarations. The
// globals are read at the moment of the call, so call it straight after the read under test.
IniValues Collect(int32_t start, int32_t soft, int32_t window, int32_t sound, int32_t frameSkip) {
  return {start,
          soft,
          window,
          sound,
          frameSkip,
          gProxy,
          gProxyPort,
          gScreenShotFlag,
          gF12Reset,
          gDisplayNumber,
          gOldDirectXUse,
          gClipBoardUse,
          gMainTextToClipBoard,
          gSelectedTextToClipBoardF2};
}

IniValues ReadText(const std::string& text) {
  // -7 is no expected result, so a parameter the reader fails to set shows up in the comparison.
  int32_t start = -7, soft = -7, window = -7, sound = -7, frameSkip = -7;
  EXPECT_EQ(ReadZereIniText(text, start, soft, window, sound, frameSkip), 1);
  return Collect(start, soft, window, sound, frameSkip);
}

// By position: window mode 1, sound 3, and screenshot, F12 and clipboard at 1; the other numbers
// are 0 and both texts empty.
const IniValues kDefaults{0, 0, 1, 3, 0, "", "", 1, 1, 0, 0, 1, 0, 0};

// Starts from the defaults, so a case names only what its text changes. The parameter is a plain
// function pointer, which a lambda converts to only if it captures nothing.
IniValues With(void (*change)(IniValues&)) {
  IniValues v = kDefaults;
  change(v);
  return v;
}

struct ReadCase {
  const char* name;
  std::string text;
  IniValues expected;
};

TEST_F(ZereIniTest, ReaderTakesEachKeyAsItsWidthAndRulesSay) {
  // The widths differ by key: Start takes the whole number, WindowModeFlag two characters and
  // FrameSkip one, so 12 reads as 1 there. Keys are searched for as bare text, which is why one
  // behind # still counts. The NUL case gives its length, 16 + 1 + 19 = 36, because a string built
  // from the literal alone would stop at the NUL. In the last case Start=1 begins exactly where
  // the reader's buffer ends.
  const ReadCase cases[] = {
      {"empty text gives every default", "", kDefaults},
      {"section line only gives every default", "[DEFAULT]\r\n", kDefaults},
      {"blanks around the equals sign", "[DEFAULT]\r\nStart = 1\r\n",
       With([](IniValues& v) { v.start = 1; })},
      {"start reads the whole number", "Start=123\r\n", With([](IniValues& v) { v.start = 123; })},
      {"frame skip 2", "FrameSkip=2\r\n", With([](IniValues& v) { v.frameSkip = 2; })},
      {"frame skip 12 reads one character", "FrameSkip=12\r\n", With([](IniValues& v) { v.frameSkip = 1; })},
      {"display 12 reads one character", "Display_Number=12\r\n", With([](IniValues& v) { v.display = 1; })},
      {"window mode -1 reads two characters", "WindowModeFlag=-1\r\n",
       With([](IniValues& v) { v.window = -1; })},
      {"window mode 10", "WindowModeFlag=10\r\n", With([](IniValues& v) { v.window = 10; })},
      {"not a number reads 0", "SEandBGM=x\r\nClipBoard_Use=?\r\n",
       With([](IniValues& v) { v.sound = 0, v.clipBoard = 0; })},
      {"a key inside a comment counts first", "#F12_Reset=0\r\nF12_Reset=1\r\n",
       With([](IniValues& v) { v.f12 = 0; })},
      {"keys are case-sensitive", "softmodeflag=1\r\nSCREENSHOTFLAG=0\r\n", kDefaults},
      {"proxy words joined, CR LF end", "Proxy=my host\r\nProxyPort=80 80\r\n",
       With([](IniValues& v) { v.proxy = "myhost", v.port = "8080"; })},
      {"proxy as last line without line end keeps its last character", "Proxy=my host",
       With([](IniValues& v) { v.proxy = "myhost"; })},
      {"proxy line ended by LF alone keeps its last character", "Proxy=NO\nProxyPort=3128\n",
       With([](IniValues& v) { v.proxy = "NO", v.port = "3128"; })},
      {"text ends at the first NUL", std::string("SoftModeFlag=1\r\n\0Old_DirectX_Use=1\r\n", 36),
       With([](IniValues& v) { v.soft = 1; })},
      {"every flag read",
       "MainText_to_ClipBoard=1\nSelectedText_to_ClipBoard_F2=1\nOld_DirectX_Use=1\n"
       "ScreenShotFlag=0\nSEandBGM=2\n",
       With([](IniValues& v) {
         v.mainText = 1, v.selectedText = 1, v.oldDirectX = 1, v.screenShot = 0, v.sound = 2;
       })},
      {"bytes past the reader's buffer are not seen", std::string(ZERE_INI_MAX_BYTES, '#') + "Start=1\r\n",
       kDefaults},
  };
  // Nothing is reset between cases, so they also show that a key missing from the text goes back
  // to its default: the proxy of one case must be gone in the next.
  for (const ReadCase& c : cases) EXPECT_EQ(ReadText(c.text), c.expected) << c.name;
}

class ZereIniFileTest : public test::FreshGameTest {
 protected:
  test::TempGameFolder game_;
  // Declared after the folder it refers to, so it is built later and destroyed earlier.
  test::DatabaseFolderScope folders_{game_};
  int32_t savedLanguage_ = gLanguage.load();
  void TearDown() override {
    gLanguage = savedLanguage_;
    std::string none;
    // Empty text resets the settings that live in globals; the other values only come back through
    // the parameters, so the next line copies those that have a global.
    ReadZereIniText(none, start_, soft_, window_, sound_, frameSkip_);  // settings back to their defaults
    gSoftModeFlag = soft_, gWindowMode = window_, gSEandBGM = sound_, gFrameSkipSetting = frameSkip_;
  }
  int32_t start_ = 0, soft_ = 0, window_ = 0, sound_ = 0, frameSkip_ = 0;
};

// The settings the two file tests below write, and the file they give in each interface language.
void SetWrittenSettings() {
  // Each value differs from its default, so a key that is left out or read wrongly cannot pass by
  // chance.
  gSoftModeFlag = 1, gWindowMode = -1, gSEandBGM = 2, gProxy = "proxy.example", gProxyPort = "8080";
  gScreenShotFlag = 0, gF12Reset = 0, gDisplayNumber = 2, gOldDirectXUse = 1, gClipBoardUse = 0;
  gMainTextToClipBoard = 1, gSelectedTextToClipBoardF2 = 1;
}
const std::string kWrittenTail =
    "FrameSkip=2\r\nProxy=proxy.example\r\nProxyPort=8080\r\nScreenShotFlag=0\r\nF12_Reset=0\r\n"
    "Display_Number=2\r\nOld_DirectX_Use=1\r\nClipBoard_Use=0\r\nMainText_to_ClipBoard=1\r\n"
    "SelectedText_to_ClipBoard_F2=1\r\n";
// The expected file is put together from three parts, because only the Start value and the sound
// line vary between the tests.
std::string WrittenHead(int start) {
  return "[DEFAULT]\r\nStart=" + std::to_string(start) + "\r\nSoftModeFlag=1\r\nWindowModeFlag=-1\r\n";
}
const struct {
  int32_t language;
  std::string soundLine;
} kWrittenLanguages[] = {{0, "SEandBGM=2  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\n"},
                         {1, "SEandBGM=2  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\r\n"},
                         // a language without a catalogue (from a saved game) still writes the settings
                         {7, "SEandBGM=2  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\n"}};

TEST_F(ZereIniFileTest, WrittenFileIsByteExactInBothLanguagesAndReadsBack) {
  SetWrittenSettings();
  for (const auto& l : kWrittenLanguages) {
    gLanguage = l.language;
    // The arguments are the Start value and the frame skip, which are passed in and not taken from
    // the globals set above.
    ASSERT_TRUE(WriteZereIni(1, 2));
    EXPECT_EQ(game_.ReadFile("Zere.ini"), WrittenHead(1) + l.soundLine + kWrittenTail)
        << "language " << l.language;
  }
  // Reads the file left by the last language in the list. The sound line must still give 2 with
  // its explanation behind the number.
  ASSERT_EQ(ReadZereIni(start_, soft_, window_, sound_, frameSkip_), 1);
  EXPECT_EQ(Collect(start_, soft_, window_, sound_, frameSkip_),
            (IniValues{1, 1, -1, 2, 2, "proxy.example", "8080", 0, 0, 2, 1, 0, 1, 1}));
}

// The end of a run that has no memory left writes the same file, from what reading it made ready; a run
// that never read the file leaves it as it was.
TEST_F(ZereIniFileTest, TheEndWritesTheSameFileWithNoMemoryLeft) {
  // The file exists but has not been read yet, so the write has to refuse and leave these bytes
  // alone.
  game_.WriteFile("Zere.ini", "Start=1\r\n");
  bool written = true;
  {
    // The inner braces end the refusal before the checks, which need memory themselves for their
    // strings. The result starts as true, so only the call can make it false.
    test::RefuseFromNowOn refused;
    written = WriteZereIniWithoutMemory(0, 2);
  }
  EXPECT_FALSE(written) << "nothing was made ready before the file was read";
  EXPECT_EQ(game_.ReadFile("Zere.ini"), "Start=1\r\n");

  game_.WriteFile("Zere.ini", "Proxy=proxy.example\r\nProxyPort=8080\r\n");
  ASSERT_EQ(ReadZereIni(start_, soft_, window_, sound_, frameSkip_), 1);
  // Must follow the read, which would put the keys missing from that file back to their defaults.
  // The language also changes only after the read, so what was prepared has to serve all three.
  SetWrittenSettings();
  for (const auto& l : kWrittenLanguages) {
    gLanguage = l.language;
    size_t refusals = 0;
    {
      test::RefuseFromNowOn refused;
      written = WriteZereIniWithoutMemory(0, 2);
      // Taken while the refusing object still exists. The count is stricter than the result: an
      // allocation that failed and was worked around would still show.
      refusals = refused.Refused();
    }
    EXPECT_TRUE(written) << "language " << l.language;
    EXPECT_EQ(refusals, 0u) << "the write asked for memory";
    EXPECT_EQ(game_.ReadFile("Zere.ini"), WrittenHead(0) + l.soundLine + kWrittenTail)
        << "language " << l.language;
  }
}

TEST_F(ZereIniFileTest, MissingFileGivesDefaultsAndFailedWriteShowsTheBox) {
  // No file has been written in this folder yet, and the read still returns 1.
  ASSERT_EQ(ReadZereIni(start_, soft_, window_, sound_, frameSkip_), 1);
  EXPECT_EQ(Collect(start_, soft_, window_, sound_, frameSkip_), kDefaults);

  test::MessageBoxRecorder boxes;
  gLanguage = 1;
  // Nothing creates this folder, so the write fails for real. The recorder above catches the box
  // and the language is English for its texts.
  gZereFolder = game_.PathOf("missing-folder/");
  EXPECT_FALSE(WriteZereIni(0, 0));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].title, "Writing Error");
  EXPECT_EQ(boxes.Boxes()[0].text, "Cannot write to Zere.ini \r\nCheck Access Permission settings.");
}

// The box names no reason (it speaks of access rights): the system's reason goes to standard error beside it.
TEST_F(ZereIniFileTest, AFailedWriteNamesItsReasonOnStandardError) {
  // The first case fails by itself at the missing folder. The second uses an existing folder and
  // gets its error injected at the creating stage, since running out of descriptors is hard to
  // bring about in a test.
  const struct {
    const char* what;
    const char* folder;
    ReplaceStage fault;
    int error;
    const char* reason;
  } cases[] = {
      {"a missing folder", "missing-folder/", REPLACE_FAIL_NONE, 0, "No such file or directory"},
      {"descriptors used up", "", REPLACE_FAIL_CREATE, EMFILE, "Too many open files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MessageBoxRecorder boxes;
    gZereFolder = game_.PathOf(c.folder);
    gReplaceFileFault = c.fault;
    gReplaceFileFaultError = c.error;
    // The capture spans just the write, so the exact comparison below sees its message and nothing
    // else.
    testing::internal::CaptureStderr();
    const bool written = WriteZereIni(0, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // The fault is global, so it is switched off right after the write and cannot reach the next
    // case or another test.
    gReplaceFileFault = REPLACE_FAIL_NONE;
    gReplaceFileFaultError = EIO;
    EXPECT_FALSE(written);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(err, "settings: cannot write " + game_.PathOf(c.folder) + "Zere.ini: " + c.reason + "\n");
  }
}

}  // namespace
