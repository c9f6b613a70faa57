/*
 * Writes common event files from records built in memory, loads them back and checks the resulting
 * lists, message boxes and name map. FullEvent supplies a record that differs from a new event in
 * its list sizes and return variable, so a block that was not read shows up.
 * LoadCommonEventsFromPath fills the caller's list and answers 1 or 0, while LoadCommonEventFile
 * puts events into gCommonEvents from a given index and answers their number or -1. The fixture
 * resets that global list around each test.
 */
#include "data/common_event.h"

#include <gtest/gtest.h>

#include "authoring/data_writers.h"
#include "authoring/temp_game_folder.h"
#include "files/file_data_stream.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"

namespace {

CommonEvent FullEvent(int32_t storedId, std::string name) {
  CommonEvent e;
  e.id = storedId;
  e.name = std::move(name);
  // One byte holds two values: 0x52 is read back as StartKind() 2 from the low four bits and
  // Operator() 5 from the high four.
  e.start = 0x52;
  e.conditionVariable = 2000010;
  e.conditionValue = 6;
  e.commands = {test::MakeCommand({101}, {"テキスト"}), test::MakeCommand({0})};
  e.options = {1, 2};
  e.note = "メモ";
  // A new event has 11 parameter texts and 5 parameter defaults. Storing 12 and 6 lets a test tell
  // from the sizes alone whether the parameter block was read.
  e.parameterTexts.assign(12, "p");
  e.parameterSettings.assign(10, 3);
  e.choiceTexts.assign(10, {});
  e.choiceTexts[1] = {"はい", "いいえ"};
  e.choiceValues.assign(10, {});
  e.choiceValues[1] = {1, 0};
  e.parameterDefaults = {1, 2, 3, 4, 5, 6};
  e.extraValue = 77;
  e.selfVariableNames[99] = "最後";
  e.textA = "A";
  e.textB = "B";
  e.returnVariable = 1600005;
  return e;
}

std::string gReportedPath;

class CommonEventTest : public test::FreshGameTest {
 protected:
  // The list is global and several tests append to it or replace it, so it is reset on both sides;
  // otherwise the indices a test expects would depend on the test before it.
  void SetUp() override { gCommonEvents = InitCommonEventList(); }
  void TearDown() override { gCommonEvents = InitCommonEventList(); }
  // The path is the same on each call, so a file replaces the one written before it. Tests that
  // check a message rebuild this path with PathOf and must use the same relative name.
  int LoadFile(std::vector<CommonEvent>& list, const std::vector<uint8_t>& file) {
    return LoadCommonEventsFromPath(list, folder_.WriteFile("Data/BasicData/CommonEvent.dat", file));
  }
  test::TempGameFolder folder_;
  test::MessageBoxRecorder boxes_;
};

TEST_F(CommonEventTest, EveryFileFormLoadsEveryBlock) {
  // Default options stand for the scrambled UTF-8 form, so the code page variant only has to
  // switch utf8 off.
  test::DataFileOptions scrambledUtf8, scrambledCodePage;
  scrambledCodePage.utf8 = false;
  const std::pair<const char*, test::DataFileOptions> forms[] = {
      {"plain UTF-8", test::PlainUtf8File()},
      {"plain code page", test::PlainCodePageFile()},
      {"scrambled UTF-8", scrambledUtf8},
      {"scrambled code page", scrambledCodePage}};
  for (const auto& [name, options] : forms) {
    SCOPED_TRACE(name);
    // Four forms times three versions give twelve loads. The accepted versions are not one
    // unbroken range: 0xC9 loads, while 0x91 is refused in DamagedFilesFailWithAMessage.
    for (const uint8_t version : {0x8F, 0x90, 0xC9}) {
      std::vector<CommonEvent> list = InitCommonEventList();
      // All three events store id 7, so ids copied from the file would be noticed, and the unnamed
      // third one must still take its place in the list. The last argument is the closing byte,
      // 0x8F for version 0x8F and 0x90 for the other two.
      const auto file = test::WriteCommonEventFile({FullEvent(7, "一"), FullEvent(7, "二"), FullEvent(7, "")},
                                                   options, version, version == 0x8F ? 0x8F : 0x90);
      ASSERT_EQ(LoadFile(list, file), 1) << "version " << int(version);
      ASSERT_EQ(list.size(), 3u);
      EXPECT_EQ(list[2].id, 2) << "ids are the indices, not the stored ids";
      const CommonEvent& e = list[1];
      EXPECT_EQ(e.name, "二");
      EXPECT_EQ(e.StartKind(), 2);
      EXPECT_EQ(e.Operator(), 5);
      EXPECT_EQ(e.conditionVariable, 2000010);
      EXPECT_EQ(e.commands[0].texts[0], "テキスト");
      EXPECT_EQ(e.commands[1].args[0], COMMAND_END);
      EXPECT_EQ(e.note, "メモ");
      EXPECT_EQ(e.parameterTexts.size(), 12u) << "a longer stored list grows";
      EXPECT_EQ(e.choiceTexts[1], (std::vector<std::string>{"はい", "いいえ"}));
      EXPECT_EQ(e.choiceValues[1], (std::vector<int32_t>{1, 0}));
      EXPECT_EQ(e.parameterDefaults.size(), 6u);
      EXPECT_EQ(e.extraValue, 77);
      EXPECT_EQ(e.selfVariableNames[99], "最後");
      EXPECT_EQ(e.textB, "B");
      EXPECT_EQ(e.returnVariable, 1600005);
    }
  }
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// A tag byte after each part of a record decides whether another block follows. A record that
// stops early is still a success, and the fields of its unread blocks keep the values of a new
// event: 11 texts, 5 defaults and return variable -1.
TEST_F(CommonEventTest, TagBytesEndOrContinueTheRecord) {
  struct Case {
    const char* name;
    // The first number is how many blocks follow the commands; the second replaces the first tag
    // byte, with -1 leaving the tags as the writer sets them.
    test::CommonEventForm form;
    int warnings;
    bool parametersRead;
    int32_t returnVariable;
  };
  const Case cases[] = {
      {"0x8E ends after the commands", {0, -1}, 0, false, -1},
      {"0x41 warns once and reads block 1", {1, 0x41}, 1, true, -1},
      {"0x90 as first tag reads block 1", {1, 0x90}, 0, true, -1},
      {"ends after block 2", {2, -1}, 0, true, -1},
      {"ends after block 3", {3, -1}, 0, true, -1},
      {"every block", {4, -1}, 0, true, 1600005},
  };
  for (const Case& c : cases) {
    std::vector<CommonEvent> list = InitCommonEventList();
    // The recorder collects boxes over the whole test, so each case counts only those added since
    // this point.
    const size_t before = boxes_.Boxes().size();
    // Version 0x90 is paired with closing byte 0x8F here and still loads, so the closing byte does
    // not have to equal the version.
    ASSERT_EQ(LoadFile(list, test::WriteCommonEventFile({FullEvent(0, "x")}, test::PlainUtf8File(), 0x90,
                                                        0x8F, c.form)),
              1)
        << c.name;
    EXPECT_EQ(int(boxes_.Boxes().size() - before), c.warnings) << c.name;
    EXPECT_EQ(list[0].parameterTexts.size(), c.parametersRead ? 12u : 11u) << c.name;
    EXPECT_EQ(list[0].parameterDefaults.size(), c.parametersRead ? 6u : 5u) << c.name;
    EXPECT_EQ(list[0].returnVariable, c.returnVariable) << c.name;
  }
}

TEST_F(CommonEventTest, DamagedFilesFailWithAMessage) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char16_t* message;
  };
  const auto file = [](uint8_t version, uint8_t closing, test::CommonEventForm form = {}) {
    return test::WriteCommonEventFile({FullEvent(0, "a")}, test::PlainUtf8File(), version, closing, form);
  };
  std::vector<uint8_t> truncated = file(0x90, 0x8F);
  // Cutting 20 bytes removes the closing byte and the end of the only record.
  truncated.resize(truncated.size() - 20);
  std::vector<uint8_t> hugeCount = file(0x90, 0x8F);
  // The four count bytes are little-endian, so FF FF FF 7F claims 0x7FFFFFFF records, the largest
  // positive 32-bit value, in a file that holds one.
  hugeCount[11] = 0xFF, hugeCount[12] = 0xFF, hugeCount[13] = 0xFF, hugeCount[14] = 0x7F;
  const Case cases[] = {
      {"wrong version", file(0x91, 0x8F),
       u"コモンイベントファイルの読み込みに失敗しました。\r\nデータのバージョンが違う可能性があります、最新ツ"
       u"ールでロードしてください。"},
      {"wrong closing byte", file(0x90, 0x91), u"コモンイベントファイル \"%s\"が破損しています。"},
      {"tag byte 0", file(0x90, 0x8F, {1, 0}), u"コモンイベントファイル \"%s\"が破損しています。"},
      {"truncated", truncated, u"コモンイベントファイル \"%s\"が破損しています。"},
      {"record count beyond the file", hugeCount, u"コモンイベントファイル \"%s\"が破損しています。"},
  };
  for (const Case& c : cases) {
    std::vector<CommonEvent> list = InitCommonEventList();
    EXPECT_EQ(LoadFile(list, c.file), 0) << c.name;
    ASSERT_FALSE(boxes_.Boxes().empty()) << c.name;
    const std::string path = folder_.PathOf("Data/BasicData/CommonEvent.dat");
    // The expected text is translated first and formatted afterwards, because the catalogue key is
    // the text with its %s still in place. The version message has no %s and so does not show the
    // path.
    EXPECT_EQ(boxes_.Boxes().back().text, FormatText(TranslateText(c.message), path.c_str())) << c.name;
    EXPECT_EQ(gFileDataStream.size, 0) << c.name << ": the buffer is released";
  }
  // A file that cannot be opened gets a message of its own, without the path, unlike the damaged
  // files above.
  std::vector<CommonEvent> list;
  EXPECT_EQ(LoadCommonEventsFromPath(list, folder_.PathOf("Data/none.dat")), 0);
  EXPECT_EQ(boxes_.Boxes().back().text, TranslateText(u"コモンイベントデータの読み込みに失敗しました"));
}

// Loading at index 10 into a list of 8 first fills the gap: entries 8 and 9 become unnamed events
// whose ids match their indices. The three loaded events take 10 to 12, which makes 13 in all, and
// their stored id 3 is dropped.
TEST_F(CommonEventTest, CommonFilesAppendFromTheFirstIndex) {
  ResizeCommonEventList(gCommonEvents, 8);
  const std::string path = folder_.WriteFile(
      "x.common", test::WriteCommonFile({FullEvent(3, "a"), FullEvent(3, "b"), FullEvent(3, "c")}, true));
  EXPECT_EQ(LoadCommonEventFile(path, 10), 3);
  ASSERT_EQ(gCommonEvents.size(), 13u);
  EXPECT_EQ(gCommonEvents[8].id, 8);
  EXPECT_TRUE(gCommonEvents[9].name.empty());
  EXPECT_EQ(gCommonEvents[12].name, "c");
  EXPECT_EQ(gCommonEvents[12].id, 12);
}

TEST_F(CommonEventTest, CommonFileMagicChoosesTheEncoding) {
  // The flag is set against the first file, so the name can only come out right if the magic
  // decides the encoding. The code page file then follows the UTF-8 one, which checks the switch
  // the other way.
  gFileDataStream.utf8 = false;
  const std::string utf8Path =
      folder_.WriteFile("u.common", test::WriteCommonFile({FullEvent(0, "名前")}, true));
  EXPECT_EQ(LoadCommonEventFile(utf8Path, 0), 1);
  EXPECT_EQ(gCommonEvents[0].name, "名前");
  const std::string cpPath =
      folder_.WriteFile("c.common", test::WriteCommonFile({FullEvent(0, "名前")}, false));
  EXPECT_EQ(LoadCommonEventFile(cpPath, 0), 1);
  EXPECT_EQ(gCommonEvents[0].name, "名前");
  std::vector<uint8_t> badMagic = test::WriteCommonFile({FullEvent(0, "x")}, true);
  badMagic[0] = 0;
  EXPECT_EQ(LoadCommonEventFile(folder_.WriteFile("b.common", badMagic), 0), -1);
  EXPECT_EQ(LoadCommonEventFile(folder_.PathOf("none.common"), 0), -1);
  EXPECT_TRUE(boxes_.Boxes().empty()) << "an unreadable file or wrong magic is silent";
}

// Unlike a wrong magic, a file that starts well and then breaks off is reported in one box that
// names the path. The refused indices come after the box count, so the test says nothing about
// boxes for them.
TEST_F(CommonEventTest, MalformedCommonFileIsReportedAsFailure) {
  std::vector<uint8_t> file = test::WriteCommonFile({FullEvent(0, "a"), FullEvent(0, "b")}, true);
  file.resize(file.size() - 10);
  const std::string path = folder_.WriteFile("m.common", file);
  EXPECT_EQ(LoadCommonEventFile(path, 1), -1);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_NE(boxes_.Boxes()[0].text.find(path), std::string::npos);
  EXPECT_EQ(LoadCommonEventFile(path, -1), -1) << "a negative first index is refused";
  // Adding the file's two events to 0x7FFFFFFF would also pass the range of a signed 32-bit index.
  EXPECT_EQ(LoadCommonEventFile(path, 0x7FFFFFFF), -1)
      << "an index that would grow the list hugely is refused";
}

TEST_F(CommonEventTest, NameMapTakesNamedEventsLaterWinning) {
  // Every stored id is 0, so the expected 2 and 3 can only be list indices. The unnamed event gets
  // no key, the second "a" replaces index 0 with 2, and the stale key shows that the map is
  // cleared before it is filled.
  gCommonEvents = {FullEvent(0, "a"), FullEvent(0, ""), FullEvent(0, "a"), FullEvent(0, "b")};
  gCommonEventNameMap["stale"] = 9;
  BuildCommonEventNameMap();
  EXPECT_EQ(gCommonEventNameMap, (std::map<std::string, int>{{"a", 2}, {"b", 3}}));
}

}  // namespace
