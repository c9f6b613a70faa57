/*
 * Checks how event commands and their move routes are read from data files and saves, and what a
 * route looks like after it is saved. Most tests build the bytes with ByteWriter, so they fix the
 * stored layout: counts come before what they count, and a count that cannot be true makes the
 * read fail. A command holds its code as its first argument, then an indent, texts and, if
 * present, a route made of steps. Routes are read by both DataReader and SaveBuffer, and saving
 * takes a measuring pass followed by a writing pass.
 */
#include "data/event_command.h"

#include <gtest/gtest.h>

#include "authoring/data_writers.h"
#include "data/data_reader.h"
#include "files/save_buffer.h"

namespace {

// ReaderOf passes on a pointer and a size and makes no copy itself, so keep the vector alive for
// as long as the reader is used.
DataReader ReaderOf(const std::vector<uint8_t>& bytes, bool utf8 = true) {
  return DataReader(bytes.data(), bytes.size(), 0, utf8);
}

TEST(MoveRouteTest, OptionBytesAreStoredInTheOrder1230_45AndSavedBackTheSame) {
  test::ByteWriter w;
  w.U8(10).U8(11).U8(12).U8(13).U8(14).U8(15).I32(0);
  DataReader r = ReaderOf(w.Data());
  MoveRoute route;
  ASSERT_TRUE(route.Read(r));
  // Stored byte 3 goes to options[0] and bytes 0 to 2 move up by one, so 10, 11, 12, 13 becomes
  // 13, 10, 11, 12; bytes 4 and 5 keep their places. Saving has to undo this to give the same
  // bytes again.
  EXPECT_EQ(route.options, (std::array<uint8_t, 6>{13, 10, 11, 12, 14, 15}));

  SaveBuffer b;
  b.BeginMeasure();
  route.Save(b);
  b.BeginWrite();
  route.Save(b);
  EXPECT_EQ(std::vector<uint8_t>(b.data, b.data + b.position), w.Data());
}

TEST(MoveRouteTest, StepCountsAbove65536OrBeyondTheBytesLeftFailWithoutTouchingTheSteps) {
  struct Case {
    int32_t count;
    size_t stepBytes;  // bytes of (empty) steps actually present
    bool ok;
  };
  // An empty step takes three bytes: code, argument count and text length. 65537 steps have all
  // their bytes present, so the limit alone refuses them; 5 steps are within the limit but need 15
  // bytes and find 12.
  const Case cases[] = {
      {65536, 65536 * 3, true}, {65537, 65537 * 3, false}, {-1, 0, false}, {5, 4 * 3, false}};
  for (const Case& c : cases) {
    test::ByteWriter w;
    w.Fill(0, 6).I32(c.count).Fill(0, c.stepBytes);
    for (const bool fromSave : {false, true}) {
      MoveRoute route;
      // Two steps are there before the read, so a refused negative count can be seen to leave them
      // alone.
      route.steps.resize(2);
      bool ok;
      if (fromSave) {
        SaveBuffer b;
        b.BeginRead(w.Data());
        ok = route.Read(b);
        EXPECT_EQ(b.overrun, !c.ok) << "count " << c.count;
      } else {
        DataReader r = ReaderOf(w.Data());
        ok = route.Read(r);
        EXPECT_EQ(r.Ok(), c.ok) << "count " << c.count;
      }
      EXPECT_EQ(ok, c.ok) << "count " << c.count << (fromSave ? " from save" : " from data");
      const size_t expected = c.ok ? size_t(c.count) : c.count < 0 ? 2u : route.steps.size();
      EXPECT_EQ(route.steps.size(), expected)
          << "count " << c.count << ": a refused count keeps the old steps";
    }
  }
}

TEST(MoveRouteTest, StepTextIsTakenUpToItsZeroOrWholeWhenNoneIsStored) {
  test::ByteWriter w;
  w.Fill(0, 6).I32(3);
  // The length 4 covers "ab", the zero and "c". The text ends at the zero, but all four bytes are
  // consumed; otherwise the next step would start at the wrong byte.
  w.U8(1).U8(1).I32(-7).U8(4).Bytes("ab\0c", 4);  // text "ab"
  w.U8(2).U8(0).U8(3).Bytes("xyz", 3);            // no zero: all three bytes
  w.U8(3).U8(0).U8(0);                            // empty
  DataReader r = ReaderOf(w.Data());
  MoveRoute route;
  ASSERT_TRUE(route.Read(r));
  ASSERT_EQ(route.steps.size(), 3u);
  EXPECT_EQ(route.steps[0].args, std::vector<int32_t>{-7});
  EXPECT_EQ(route.steps[0].text, "ab");
  EXPECT_EQ(route.steps[1].text, "xyz");
  EXPECT_EQ(route.steps[2].text, "");
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(MoveRouteTest, SaveCutsOverlongStepsToWhatTheFormatHoldsAndStaysReadable) {
  MoveRoute route;
  route.steps.resize(3);
  // The length byte counts the closing zero as well. A text of 254 bytes gives 255, the largest
  // value a byte holds, while 255 would give 256, which wraps to 0 and reads back as an empty
  // text.
  route.steps[0].text = std::string(254, 'a');
  route.steps[1].text = std::string(255, 'b');
  // The argument count is a byte too, so 300 is cut to 255. The number of arguments written must
  // be cut with it, or the reader would take the surplus ones for the text that follows.
  route.steps[2].args.assign(300, 9);
  route.steps[2].text = "tail";
  SaveBuffer b;
  b.BeginMeasure();
  route.Save(b);
  const int32_t measured = b.position;
  b.BeginWrite();
  route.Save(b);
  ASSERT_EQ(b.position, measured);
  std::vector<uint8_t> bytes(b.data, b.data + b.position);
  b.BeginRead(bytes);
  MoveRoute back;
  ASSERT_TRUE(back.Read(b));
  EXPECT_EQ(b.position, b.size);
  EXPECT_EQ(back.steps[0].text, std::string(254, 'a')) << "a 254-byte text survives";
  EXPECT_EQ(back.steps[1].text, std::string(254, 'b')) << "a 255-byte text is cut, not emptied";
  EXPECT_EQ(back.steps[2].args.size(), 255u);
  EXPECT_EQ(back.steps[2].text, "tail") << "the step after the cut arguments still reads";
}

TEST(EventCommandTest, ReadsArgumentsIndentTextsAndRoute) {
  EventCommand stored = test::MakeCommand({201, 5, -3}, {"one", "二"}, 2);
  stored.route.resize(1);
  stored.route[0].steps.resize(1);
  stored.route[0].steps[0].code = 7;
  test::ByteWriter w;
  test::WriteEventCommand(w, stored, true);
  DataReader r = ReaderOf(w.Data());
  EventCommand command;
  ASSERT_TRUE(command.Read(r));
  EXPECT_EQ(command.args, stored.args);
  EXPECT_EQ(command.indent, 2);
  EXPECT_EQ(command.texts, stored.texts);
  ASSERT_EQ(command.route.size(), 1u);
  EXPECT_EQ(command.route[0].steps[0].code, 7);
  // Nothing may be left over, because in a command list the next command starts right here.
  EXPECT_EQ(r.Remaining(), 0u);
}

// A command read with fewer arguments than a handler asks for still runs: the missing ones read as 0.
TEST(EventCommandTest, ArgumentsTheCommandLacksReadAsZero) {
  test::ByteWriter w;
  test::WriteEventCommand(w, test::MakeCommand({201, 5, -3}, {}, 0), true);
  DataReader r = ReaderOf(w.Data());
  EventCommand command;
  ASSERT_TRUE(command.Read(r));
  const struct {
    int32_t index, expected;
  } cases[] = {{0, 201}, {1, 5}, {2, -3}, {3, 0}, {99, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
  // The large and negative indexes check that the bounds are tested on both sides, before the
  // index is used.
  for (const auto& c : cases) EXPECT_EQ(command.Arg(c.index), c.expected) << "argument " << c.index;
  EXPECT_EQ(command.args.size(), 3u) << "reading an argument the command lacks does not grow it";
  EXPECT_EQ(EventCommand().Arg(1), 0) << "a fresh command has only its code";
}

TEST(EventCommandTest, CodePageStringsAreConvertedButMoveTextsAreNot) {
  test::ByteWriter w;
  // The fields are one argument (101), indent 0, one text and a route flag of 1. The bytes 82 A0
  // are "あ" in Shift_JIS; they appear once as a command text and once as a step text, so one test
  // shows both treatments.
  w.I8(1).I32(101).I8(0).I8(1).String32("\x82\xA0").I8(1);
  w.Fill(0, 6).I32(1).U8(0).U8(0).U8(3).Bytes("\x82\xA0\0", 3);
  DataReader r = ReaderOf(w.Data(), false);
  EventCommand command;
  ASSERT_TRUE(command.Read(r));
  EXPECT_EQ(command.texts[0], "あ");
  EXPECT_EQ(command.route[0].steps[0].text, "\x82\xA0");
}

TEST(EventCommandTest, DamagedCommandsAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The cases are built field by field, because a command object could not express a count that
  // disagrees with its contents.
  const auto bytes = [](auto build) {
    test::ByteWriter w;
    build(w);
    return w.Take();
  };
  // 0x80 is -128 as a signed byte. Read as 128 it would need 512 bytes of arguments, and the 600
  // zeros would satisfy that, so the sign has to cause the refusal. In the last case, seven bytes
  // hold the six options and just one byte of the step count.
  const Case cases[] = {
      {"negative argument count", bytes([](test::ByteWriter& w) { w.U8(0x80).Fill(0, 600); })},
      {"arguments past the end", bytes([](test::ByteWriter& w) { w.I8(3).I32(1).I32(2); })},
      {"negative indent", bytes([](test::ByteWriter& w) { w.I8(1).I32(1).I8(-1).I8(0).I8(0); })},
      {"negative string count",
       bytes([](test::ByteWriter& w) { w.I8(1).I32(1).I8(0).U8(0xFF).Fill(0, 600); })},
      {"string longer than the file",
       bytes([](test::ByteWriter& w) { w.I8(0).I8(0).I8(1).I32(100).Fill(0, 10); })},
      {"route cut short", bytes([](test::ByteWriter& w) { w.I8(0).I8(0).I8(0).I8(1).Fill(0, 7); })},
  };
  for (const Case& c : cases) {
    DataReader r = ReaderOf(c.bytes);
    EventCommand command;
    EXPECT_FALSE(command.Read(r)) << c.name;
    EXPECT_FALSE(r.Ok()) << c.name;
  }
}

TEST(EventCommandTest, CommandListEndRule) {
  struct Case {
    const char* name;
    std::vector<EventCommand> commands;
    bool ok;
    std::vector<int32_t> codes;
  };
  // The code of the last command is overwritten with -1 whatever it was: 0 in the first case, 101
  // in the second. This needs a last command that has a first argument, so an empty list and a
  // last command without arguments are refused.
  const Case cases[] = {
      {"last code becomes -1",
       {test::MakeCommand({101}), test::MakeCommand({102}), test::MakeCommand({0})},
       true,
       {101, 102, -1}},
      {"single command", {test::MakeCommand({101, 4})}, true, {-1}},
      {"no commands", {}, false, {}},
      {"last command without arguments", {test::MakeCommand({101}), test::MakeCommand({})}, false, {}},
  };
  for (const Case& c : cases) {
    test::ByteWriter w;
    test::WriteCommandList(w, c.commands, true);
    DataReader r = ReaderOf(w.Data());
    std::vector<EventCommand> commands;
    EXPECT_EQ(ReadCommandList(r, commands), c.ok) << c.name;
    if (!c.ok) continue;
    std::vector<int32_t> codes;
    for (const EventCommand& command : commands) codes.push_back(command.args[0]);
    EXPECT_EQ(codes, c.codes) << c.name;
  }
  // A count larger than the bytes left is refused before anything is sized by it.
  test::ByteWriter w;
  w.I32(0x7FFFFFFF);
  DataReader r = ReaderOf(w.Data());
  std::vector<EventCommand> commands;
  EXPECT_FALSE(ReadCommandList(r, commands));
  EXPECT_TRUE(commands.empty());
}

TEST(EventCommandTest, CopiesAreDeepAndMovesEmptyTheSource) {
  int32_t operand = 5;
  EventCommand a = test::MakeCommand({1, 2}, {"t"});
  a.route.resize(1);
  a.operandPointers.push_back(&operand);
  EventCommand copy = a;
  copy.route[0].options[0] = 9;
  EXPECT_EQ(a.route[0].options[0], 0) << "the route is copied deeply";
  // Both copies point to the same int, so whoever owns it must outlive the copies as well.
  EXPECT_EQ(copy.operandPointers[0], &operand) << "operand pointers are copied as pointers";
  EventCommand moved = std::move(a);
  EXPECT_EQ(moved.texts, std::vector<std::string>{"t"});
  EXPECT_TRUE(a.args.empty() && a.texts.empty() && a.route.empty());  // NOLINT(bugprone-use-after-move)
}

}  // namespace
