// Command 122: sources, every text operation on UTF-8 and compiled text, the store step into texts and
// numbers, and the player's text input through the platform's input line.

#include <gtest/gtest.h>

#include <array>

#include "data/basic_data.h"
#include "interpreter/interpreter_harness.h"
#include "interpreter/parallel_event_entry.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/event_injection.h"
#include "platform/input/text_input.h"
#include "platform/platform.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"
#include "support/hidden_window.h"

namespace {

std::string T(const char16_t* key) { return TranslateText(key); }

using test::Command;

// Number variables start at 2000000 and string variables at 3000000. The codes \v[n] and \s[n] in
// the texts below refer to these two ranges, so \s[1] is the target itself.
constexpr int32_t kVar = 2000000, kStr = 3000000;
constexpr int32_t kTarget = kStr + 1, kSourceVar = kStr + 2;
// The source form occupies the lowest bits of the command's flags. With NAMED the operand is
// either a string variable or a number variable that holds the id of one.
enum Source { LITERAL = 0, VARIABLE = 1, NAMED = 2, TYPED = 3 };
// In compiled text, byte 01 starts a control sequence and the next byte n makes it n + 1 bytes
// long, so 01 02 is followed by one argument byte. The length is given explicitly, as for the
// other binary strings here.
const std::string kBackslash("\x01\x02\x01", 3);  // a compiled literal backslash

constexpr int32_t Flags(int32_t source, int32_t op, int32_t more = 0) {
  // The operation is split: its low four bits go to bits 8 to 11, and 16 or more sets bit 18.
  // Operation 17 is therefore 1 << 8 | 1 << 18. The extra bits used below are 4 (the target is
  // named by a variable), 12 (the input may be cancelled) and 13 (the input starts with the
  // target's text).
  return source | (op & 0xF) << 8 | (op >= 16 ? 1 << 18 : 0) | more;
}

// For a literal source the text comes from the string list and the operand is unused; a
// replacement takes its second string from the same list.
EventCommand Str(int32_t target, int32_t flags, int32_t operand, std::vector<std::string> texts = {}) {
  return Command({122, target, flags, operand}, 0, std::move(texts));
}

class StringOperationTest : public test::InterpreterTest {
 protected:
  void Run(std::vector<EventCommand> commands, int frames = 1) {
    std::vector<EventCommand> program = std::move(commands);
    program.push_back(Command({COMMAND_END}));
    // Drops the event of the previous run, since RunMain adds a new one each time.
    gMap.events.clear();
    RunMain(std::move(program), frames);
  }
};

TEST_F(StringOperationTest, OperationsOnUtf8AndCompiledText) {
  // The source variable is checked as well, because operations 3, 4 and 17 cut what they take out
  // of it while the others must leave it alone. A search that finds nothing, or has an empty
  // pattern, gives "<<NotFound>>" for the parts before and after, but leaves the target as it is
  // for a removal.
  struct Case {
    const char* what;
    int32_t op;
    std::string target, source, expect, sourceAfter;
  } cases[] = {
      {"assign", 0, "old", "new", "new", "new"},
      {"append keeps the old text in front", 1, "old", "+new", "old+new", "+new"},
      {"first line without its CR", 2, "", "one\r\ntwo", "one", "one\r\ntwo"},
      {"first line without CRs inside it", 2, "", "\ro\rne\n\rtwo\r", "one", "\ro\rne\n\rtwo\r"},
      {"first line of a text without LF", 2, "", "on\re", "one", "on\re"},
      {"first line, cut", 3, "", "one\r\ntwo\nthree", "one", "two\nthree"},
      {"first line of a text without LF empties the source", 3, "", "only", "only", ""},
      {"first character of three bytes", 4, "", "日a", "日", "a"},
      {"first character, a compiled sequence", 4, "", kBackslash + "b", kBackslash, "b"},
      {"first character of an empty text", 4, "x", "", "", ""},
      {"first character of four bytes", 4, "", "😀z", "😀", "z"},
      {"last character", 17, "", "abc", "c", "ab"},
      {"last character, a compiled sequence", 17, "", "ab" + kBackslash, kBackslash, "ab"},
      {"last character of UTF-8", 17, "", "aé日", "日", "aé"},
      {"remove joins new occurrences and removes them too", 8, "aabb", "ab", "", "ab"},
      {"remove with an empty source", 8, "keep", "", "keep", ""},
      {"before the first occurrence", 10, "key=value=x", "=", "key", "="},
      {"after the first occurrence", 11, "key=value=x", "=", "value=x", "="},
      {"before, not found", 10, "key", "=", "<<NotFound>>", "="},
      {"after, empty source", 11, "key", "", "<<NotFound>>", ""},
      {"plain backslashes of the target match compiled ones", 11, "a\\b", kBackslash, "b", kBackslash},
      {"operation 12 assigns", 12, "old", "new", "new", "new"},
      {"operation 15 appends", 15, "old", "new", "oldnew", "new"},
      {"operation 20 assigns", 20, "old", "new", "new", "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables are set anew for each case, because the cutting operations changed the source
    // in the case before.
    gVariables.SetString(kTarget, c.target);
    gVariables.SetString(kSourceVar, c.source);
    Run({Str(kTarget, Flags(VARIABLE, c.op), kSourceVar)});
    EXPECT_EQ(gVariables.GetString(kTarget), c.expect);
    EXPECT_EQ(gVariables.GetString(kSourceVar), c.sourceAfter);
  }
  EXPECT_TRUE(TakeReports().empty());
}

// Remove takes out the first occurrence and searches again from the start until none is left, matching as
// the compiled-text search does: patterns of one to three bytes step over whole control sequences.
TEST_F(StringOperationTest, RemoveSearchesAgainFromTheStartAfterEachRemoval) {
  // "xaaabbby" goes to "xaabby", "xaby" and "xy": each removal brings a new "ab" together. With
  // "aaaaaaa" and the pattern "aaaa", one removal leaves "aaa", which is too short for another.
  struct Case {
    const char* what;
    std::string target, source, expect;
  } cases[] = {
      {"occurrences formed anew, nested", "xaaabbby", "ab", "xy"},
      {"occurrences formed anew on both sides", "abaabbab-ab", "ab", "-"},
      {"a long pattern forms anew", "aabcdbcd!", "abcd", "!"},
      {"a long pattern overlapping itself", "aaaaaaa", "aaaa", "aaa"},
      {"one byte everywhere", "aaaaaaaaaa", "a", ""},
      {"a short pattern is not taken from inside a sequence", "a" + kBackslash + "b\x02", "\x02",
       "a" + kBackslash + "b"},
      {"a pattern starting with the sequence byte matches the sequence", "a\\\\b", kBackslash, "ab"},
      // 01 61 is no sequence (it would need 98 bytes); once the first "a" is gone, 01 05 starts a sequence of
      // six bytes that holds the second "a", which the search then steps over.
      {"a removal that forms a sequence", "\1a\5axxxx", "a", "\1\5axxxx"},
      {"nothing to remove", "abc", "x", "abc"},
      {"nothing to remove, the target's backslashes compiled", "no\\match", "x", "no" + kBackslash + "match"},
      {"the whole text", "abab", "abab", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gVariables.SetString(kTarget, c.target);
    gVariables.SetString(kSourceVar, c.source);
    Run({Str(kTarget, Flags(VARIABLE, 8), kSourceVar)});
    EXPECT_EQ(gVariables.GetString(kTarget), c.expect);
  }
  gVariables.SetString(kTarget, "abcd");  // the pattern read from the target itself
  // Source and target are one variable here. The pattern must keep the value it had at the start,
  // although the text it came from is being emptied.
  Run({Str(kTarget, Flags(VARIABLE, 8), kTarget)});
  EXPECT_EQ(gVariables.GetString(kTarget), "");
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(StringOperationTest, ReplaceGoesOnAfterTheInsertedText) {
  // The search goes on behind the inserted text: in "aXa" each "a" becomes "aa" just once.
  // Starting again from the front, as a removal does, would never end, because the inserted text
  // contains the pattern again.
  struct Case {
    std::string target, source, replacement, expect;
  } cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"aXa", "a", "aa", "aaXaa"},
      {"no\\match", "", "!", "no" + kBackslash + "match"},  // an empty source replaces nothing
      {"x-y", "-", "\\v[7]", "x42y"},                       // the replacement is compiled
  };
  gVariables.SetValue(kVar + 7, 42);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    gVariables.SetString(kTarget, c.target);
    Run({Str(kTarget, Flags(LITERAL, 9), 0, {c.source, c.replacement})});
    EXPECT_EQ(gVariables.GetString(kTarget), c.expect);
  }
}

TEST_F(StringOperationTest, SourcesTargetsAndTheStoreStep) {
  gVariables.SetValue(kVar + 1, 17);
  // These two number variables hold ids of string variables, one for reading through NAMED and one
  // for writing through the indirect target bit.
  gVariables.SetValue(kVar + 2, kSourceVar);  // names the source variable
  gVariables.SetValue(kVar + 3, kTarget);     // names the target
  gVariables.SetString(kSourceVar, "from a variable");
  // All of these run in one frame and in order, so a later command could see what an earlier one
  // stored; the targets are kept apart for that reason.
  Run({
      Str(kStr + 5, Flags(LITERAL, 0), 0, {"HP \\v[1]"}), Str(kStr + 6, Flags(NAMED, 0), kVar + 2),
      Str(kStr + 7, Flags(NAMED, 0), kSourceVar), Str(kVar + 3, Flags(LITERAL, 0, 1 << 4), 0, {"indirect"}),
      Str(kVar + 10, Flags(LITERAL, 0), 0, {"  -123abc"}), Str(kVar + 11, Flags(LITERAL, 0), 0, {"abc"}),
      Str(kStr + 8, Flags(LITERAL, 16), 0, {"\\c[2]red\\c[0]"}),
      Str(kStr + 9, Flags(9, 0), 0, {"ignored"}),  // source forms 4-15 are empty
  });
  EXPECT_EQ(gVariables.GetString(kStr + 5), "HP 17");
  EXPECT_EQ(gVariables.GetString(kStr + 6), "from a variable") << "named through an integer variable";
  EXPECT_EQ(gVariables.GetString(kStr + 7), "from a variable") << "form 2 with a string variable";
  EXPECT_EQ(gVariables.GetString(kTarget), "indirect");
  // Text stored into a number variable is read as its leading number: spaces are skipped, the sign
  // counts, and reading stops at the first character that is no digit. Without any digit the
  // result is 0.
  EXPECT_EQ(gVariables.GetValue(kVar + 10), -123);
  EXPECT_EQ(gVariables.GetValue(kVar + 11), 0);
  EXPECT_EQ(gVariables.GetString(kStr + 8), "red") << "control codes stripped";
  EXPECT_EQ(gVariables.GetString(kStr + 9), "");
}

// A literal assigned or appended is compiled unless it is plain ASCII; a code in it reads the target's text
// as it was before the command (string variable 1 is the target).
TEST_F(StringOperationTest, LiteralsAssignedAndAppendedReadTheTargetAsItWas) {
  gVariables.SetValue(kVar + 1, 5);
  const struct {
    const char* what;
    int32_t op;
    std::string literal, expect;
  } cases[] = {
      {"plain assign", 0, "plain text", "plain text"},
      {"empty assign", 0, "", ""},
      {"assign with a code", 0, "HP \\v[1]", "HP 5"},
      {"assign of the target's own text", 0, "[\\s[1]]", "[old]"},
      {"plain append", 1, "+more", "old+more"},
      {"append with a code", 1, "+\\v[1]", "old+5"},
      {"append of the target's own text", 1, "+\\s[1]+", "old+old+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set back to "old" before each case, since the cases with \s[1] expect that text inside their
    // result.
    gVariables.SetString(kTarget, "old");
    Run({Str(kTarget, Flags(LITERAL, c.op), 0, {c.literal})});
    EXPECT_EQ(gVariables.GetString(kTarget), c.expect);
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(StringOperationTest, AByteThatStartsNoCharacterIsReportedAndTakenAlone) {
  // 80 can only continue a UTF-8 character, never start one. It is still taken off as a single
  // byte, so the cut moves forward and the rest of the text stays usable.
  gVariables.SetString(kSourceVar, "\x80rest");
  Run({Str(kTarget, Flags(VARIABLE, 4), kSourceVar)});
  EXPECT_EQ(gVariables.GetString(kSourceVar), "rest");
  const std::vector<std::string> reports = TakeReports();
  // Fatal on failure, because the next check reads reports[0]. That check asks for position 0, so
  // the report has to begin with the message, and what follows it is left open.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].find(T(u"【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可能性"
                              u"があります(内部処理はUTF-8)")),
            0u);
}

// Every text operation on long texts, built by formula, gives what it gives on short ones: at 1 KiB, 1 MiB
// and 16 MiB, with codes and multi-byte characters at the far end of long plain runs, and with the source
// variable as the target too.
TEST_F(StringOperationTest, LongTextsGiveTheSameResultsAtEveryLength) {
  // A case whose sourceId is kTarget uses one variable as both source and target. Its source text
  // then stays empty and unused, and sourceAfter repeats the expected target.
  struct Case {
    const char* what;
    int32_t op;
    std::string target, source, expect, sourceAfter;
    int32_t sourceId = kSourceVar;
  };
  // Builds the table for one length, so the large strings of one length are released before those
  // of the next are made. The array's size has to follow the number of cases: too few entries
  // would leave empty ones that still run.
  auto cases = [](size_t n) {
    const std::string a(n, 'a'), half(n / 2, 'a'), rest(n / 2, 'b');
    const std::string lastSequence("\x01\x03\xC3\x41", 4);  // its last byte alone would be a letter
    // In the cases that cut from the target itself, the rest is written back to the source and the
    // part taken is stored as the target. The part taken must be the later write, or the variable
    // would end with the rest instead of, for example, the first line.
    return std::array<Case, 21>{{
        {"assign", 0, "old", a, a, a},
        {"append to a short text", 1, "head", a, "head" + a, a},
        {"append to a long text", 1, a, "tail", a + "tail", "tail"},
        {"append the target to itself", 1, a, "", a + a, a + a, kTarget},
        {"first line", 2, "", half + "\r\n" + rest, half, half + "\r\n" + rest},
        {"first line, cut, CRs of the rest go too", 3, "", half + "\n" + rest + "\r\r", half, rest},
        {"first line, cut from the target itself", 3, half + "\r\n" + rest, "", half, half, kTarget},
        {"first character of three bytes", 4, "", "日" + a, "日", a},
        {"first character, cut from the target itself", 4, "日" + a, "", "日", "日", kTarget},
        {"last character, a sequence", 17, "", a + lastSequence, lastSequence, a},
        {"last character, a byte that starts none", 17, "", a + "\x80", "\x80", a},
        {"last character of three bytes after sequences", 17, "", kBackslash + a + kBackslash + "日", "日",
         kBackslash + a + kBackslash},
        {"last character, cut from the target itself", 17, a + "z", "", "z", "z", kTarget},
        {"remove: occurrences formed anew", 8, a + "aabb-" + rest, "ab", a + "-" + rest, "ab"},
        {"remove a long pattern", 8, a + "needle-" + a, "needle-", a + a, "needle-"},
        {"before the first occurrence", 10, half + "=" + rest + "=", "=", half, "="},
        {"after the first occurrence", 11, half + "=" + rest + "=", "=", rest + "=", "="},
        {"after, not found", 11, a, "=", "<<NotFound>>", "="},
        {"a plain backslash far in the target matches a compiled one", 11, a + "\\" + rest, kBackslash, rest,
         kBackslash},
        {"a code at the end of a long plain run is compiled", 0, "", a + "\\v[1]", a + "42", a + "\\v[1]"},
        {"an appended code at the end of a long plain run is compiled", 1, "head", a + "\\v[1]",
         "head" + a + "42", a + "\\v[1]"},
    }};
  };
  gVariables.SetValue(kVar + 1, 42);
  for (const size_t n : {size_t{1} << 10, size_t{1} << 20, size_t{16} << 20}) {
    for (const Case& c : cases(n)) {
      SCOPED_TRACE(testing::Message() << c.what << " on " << n << " bytes");
      gVariables.SetString(kTarget, c.target);
      // When source and target are one variable, this write would replace the target text set on
      // the line above.
      if (c.sourceId != kTarget) gVariables.SetString(kSourceVar, c.source);
      Run({Str(kTarget, Flags(VARIABLE, c.op), c.sourceId)});
      // Compared by size and a content check that prints little when it fails.
      const std::string target = gVariables.GetString(kTarget), source = gVariables.GetString(c.sourceId);
      EXPECT_EQ(target.size(), c.expect.size());
      // Comparing with == inside EXPECT_TRUE keeps a failure from printing texts of many
      // megabytes.
      EXPECT_TRUE(target == c.expect) << "target differs";
      EXPECT_EQ(source.size(), c.sourceAfter.size());
      EXPECT_TRUE(source == c.sourceAfter) << "source variable differs";
    }
  }
  EXPECT_TRUE(TakeReports().empty());
}

// Replacing with a literal source, and the store into an integer variable, on the same lengths.
TEST_F(StringOperationTest, LongTextsReplaceAndStoreNumbersAtEveryLength) {
  for (const size_t n : {size_t{1} << 10, size_t{1} << 20, size_t{16} << 20}) {
    SCOPED_TRACE(n);
    // Each "-" becomes "+=", so the expected text is twice as long as the target and the result
    // cannot be written over the old text in place.
    std::string doubled;
    for (size_t i = 0; i < n; ++i) doubled += "+=";
    gVariables.SetString(kTarget, std::string(n, '-'));
    gVariables.SetString(kSourceVar, "  -123" + std::string(n, 'x'));
    // The first command replaces, and the other two store the same source into number variables,
    // once by assigning and once by appending. Their results are checked at the end of the loop;
    // the second run below does not touch them.
    Run({Str(kTarget, Flags(LITERAL, 9), 0, {"-", "+="}), Str(kVar + 5, Flags(VARIABLE, 0), kSourceVar),
         Str(kVar + 6, Flags(VARIABLE, 1), kSourceVar)});
    EXPECT_TRUE(gVariables.GetString(kTarget) == doubled) << "every \"-\" replaced";
    // One byte by one: a plain backslash of the target is compiled first, a sequence's argument is no match.
    const std::string sequence("\x01\x03\x07-", 4);
    // The "-" inside the four-byte sequence is its argument and has to survive, while the one
    // directly behind it is replaced. The plain backslash comes out in its compiled form.
    gVariables.SetString(kTarget, std::string(n, '-') + "\\" + sequence + "-");
    Run({Str(kTarget, Flags(LITERAL, 9), 0, {"-", "+"})});
    EXPECT_TRUE(gVariables.GetString(kTarget) == std::string(n, '+') + kBackslash + sequence + "+");
    EXPECT_EQ(gVariables.GetValue(kVar + 5), -123);
    // An integer target's text is "<<ERROR>>", which the source follows: no leading number.
    EXPECT_EQ(gVariables.GetValue(kVar + 6), 0);
  }
}

// Typed input goes through the platform's own input line, so these tests need a window, and each
// closes the platform again.
class StringTextInputTest : public StringOperationTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(320, 240)); }
  void TearDown() override { platform::PlatformQuit(); }
  // Delivers the text and then a press and release of the ending key to the input line. The
  // interpreter notices the end only when it next runs, so a caller has to run a frame before
  // checking the result.
  static void Type(const std::string& text, const char* endKey) {
    platform::PushTextInput(text);
    platform::PushKeyEvent(endKey, true);
    platform::PushKeyEvent(endKey, false);
    platform::ProcessMessages();
  }
};

TEST_F(StringTextInputTest, TypedTextIsStoredWhenTheInputEnds) {
  gBasicData.utf8 = 1;
  gVariables.SetString(kTarget, "Name:");
  // The second command is a marker: its target stays empty as long as the event waits at the
  // input.
  Run({Str(kTarget, Flags(TYPED, 1, 1 << 12), 8), Str(kStr + 3, Flags(LITERAL, 0), 0, {"after"})});
  EXPECT_EQ(gSceneController.textInputOpen, 1);
  EXPECT_EQ(gSystem.textInputState, 1);
  EXPECT_EQ(Main().textInputLength, 8) << "a UTF-8 game of version 230 or more counts bytes";
  EXPECT_EQ(gVariables.GetString(kStr + 3), "") << "the event waits for the input";
  Type("Al\\x", "Return");
  test::RunFrames(1);
  // The typed backslash is compiled when the text is stored, and operation 1 puts the target's
  // former text in front.
  EXPECT_EQ(gVariables.GetString(kTarget), "Name:Al" + kBackslash + "x");
  EXPECT_EQ(gSystem.textInputState, 0);
  EXPECT_EQ(gSceneController.textInputOpen, 0);
  EXPECT_EQ(gVariables.GetString(kStr + 3), "after");
}

TEST_F(StringTextInputTest, TheMaximumLengthIsScaledIn64BitsThenClamped) {
  // A game that is not UTF-8, or has a data version below 230, gets one and a half times the
  // length: 8 gives 12, and 3 gives 4 with the half dropped. The result is then kept between 4 and
  // 5000. Tripling 2000000000 would overflow 32 bits, hence the wider calculation.
  const struct {
    int32_t length;
    int16_t dataVersion;
    uint8_t utf8;
    int32_t expect;
  } cases[] = {
      {8, 230, 1, 8},     {8, 229, 1, 12},       {8, 230, 0, 12},         {3, 229, 1, 4},
      {4000, 230, 1, 4000}, {4000, 229, 1, 5000}, {2000000000, 229, 1, 5000}, {2000000000, 230, 1, 5000},
      {-2000000000, 229, 0, 4},
  };
  for (const auto& c : cases) {
    gDataVersion = c.dataVersion;
    gBasicData.utf8 = c.utf8;
    // The length is passed through a variable, so the operand is looked up first. Written
    // directly, a value such as 2000000000 would not be distinguishable from an id.
    gVariables.SetValue(kVar + 30, c.length);
    Run({Str(kTarget, Flags(TYPED, 0, 1 << 12), kVar + 30)});
    EXPECT_EQ(Main().textInputLength, c.expect) << c.length << " at version " << c.dataVersion;
    Type("", "Escape");
    test::RunFrames(1);
    // Fatal on failure: an input left open would make the next case wait for it and not open its
    // own.
    ASSERT_EQ(gSceneController.textInputOpen, 0);
  }
}

TEST_F(StringTextInputTest, TheRunEndsTheInputOnSimulatedEnterEscapeOrDestruction) {
  enum End { ENTER, ESCAPE, ENTER_AND_ESCAPE };
  // While an input runs, the target reads as empty even for an append. The former text comes back
  // at the end: alone after a cancel, with the typed text behind it after Enter. That is why the
  // case still running expects "".
  const struct {
    const char* what;
    int32_t mayCancel;
    int16_t dataVersion;
    End end;
    int32_t state;  // text-input result afterwards: 1 still running, 0 confirmed, -1 cancelled
    std::string stored;
  } cases[] = {
      {"simulated Enter confirms what was typed", 0, 230, ENTER, 0, "Name:ab"},
      {"Escape cancels an input that may be cancelled", 1 << 12, 230, ESCAPE, -1, "Name:"},
      {"Escape does not end an input that may not be cancelled", 0, 230, ESCAPE, 1, ""},
      {"data version 202 and below: Escape always cancels", 0, 202, ESCAPE, -1, "Name:"},
      {"Escape in the frame of a simulated Enter cancels", 1 << 12, 230, ENTER_AND_ESCAPE, -1, "Name:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gDataVersion = c.dataVersion;
    gVariables.SetString(kTarget, "Name:");
    Run({Str(kTarget, Flags(TYPED, 1, c.mayCancel), 8)});
    ASSERT_EQ(gSystem.textInputState, 1);
    platform::PushTextInput("ab");
    platform::ProcessMessages();
    // The end comes from the game's input state and not from a key event, so the interpreter
    // itself has to close the line. Escape wins when both are set.
    gInput.virtualEnter = c.end != ESCAPE;
    gInput.escapePressed = c.end != ENTER;
    test::RunFrames(1);
    // Cleared right after the frame, or the next case's input would end as soon as it opened.
    gInput.virtualEnter = gInput.escapePressed = 0;
    EXPECT_EQ(gSystem.textInputState, c.state);
    EXPECT_EQ(gSceneController.textInputOpen, c.state == 1 ? 1 : 0);
    EXPECT_EQ(gVariables.GetString(kTarget), c.stored);
    // This input ignored Escape and is still open. Lowering the data version to 202 lets Escape
    // end it, so the next case can open its own.
    if (c.state == 1) {  // closed by an Escape of data version 202
      gDataVersion = 202, gInput.escapePressed = 1;
      test::RunFrames(1);
      gInput.escapePressed = 0;
    }
  }
  // An interpreter destroyed with its input open stores the unchanged base text and reports a cancel.
  gVariables.SetString(kTarget, "Base");
  {
    // The inner block ends the interpreter's life while its input is still open, so its destructor
    // has to do the closing.
    Zere_Interpreter in;
    const std::vector<EventCommand> program = test::Program({Str(kTarget, Flags(TYPED, 1), 8)});
    in.Start(&program, -1, -1);
    in.Update();
    // Makes sure an input really is open; otherwise the checks after the block would say nothing
    // about the destructor.
    ASSERT_NE(in.textInputHandle, 0);
    platform::PushTextInput("xyz");
    platform::ProcessMessages();
  }
  EXPECT_EQ(gVariables.GetString(kTarget), "Base");
  EXPECT_EQ(gSystem.textInputState, -1);
  EXPECT_EQ(gSceneController.textInputOpen, 0);
}

TEST_F(StringTextInputTest, CancelKeepsTheBaseAndASecondInputWaitsForTheFirst) {
  gVariables.SetString(kTarget, "a\\b");
  gVariables.SetString(kStr + 4, "untouched");
  // A parallel common event that asks for its own input while the main one is open.
  test::AddCommonEvent(test::Program({Str(kStr + 4, Flags(TYPED, 0), 100)}), 0x22, kVar + 20, 0);
  ParallelEventEntry& entry = gMap.parallelCommonEvents.emplace_back();
  entry.commonEventIndex = 0;
  // The entry gets an interpreter of its own, separate from the main one that Run uses.
  HoldNewInterpreter(entry.interpreter);
  // The main event runs first and takes the only input line; the parallel one is started
  // afterwards and finds it in use. Bit 13 fills the line with the target's text, shown with a
  // plain backslash.
  Run({Str(kTarget, Flags(TYPED, 0, 1 << 12 | 1 << 13), 2)});
  entry.interpreter->Start(&gCommonEvents[0].commands, -1, 0);
  const int first = platform::GetActiveTextInput();
  EXPECT_EQ(platform::GetTextInputText(first), "a\\b") << "the input starts with the target's text";
  // The target is emptied although the line shows its old text. With operation 0 that empty text
  // is also the base, so the cancel further down does not bring "a\\b" back.
  EXPECT_EQ(gVariables.GetString(kTarget), "") << "operation 0 stores the empty text at once";
  test::RunFrames(2);
  EXPECT_EQ(gVariables.GetString(kStr + 4), "untouched") << "the second input waits";
  EXPECT_EQ(platform::GetActiveTextInput(), first);
  Type("", "Escape");
  // One frame is enough for both steps: the main interpreter closes its cancelled input, and the
  // waiting one then finds the line free and opens its own.
  test::RunFrames(1);
  EXPECT_EQ(gVariables.GetString(kTarget), "") << "a cancelled input stores its base text";
  EXPECT_EQ(gSystem.textInputState, 1) << "the waiting input opened in the same frame";
  // The change from "untouched" to empty shows that the second command has now run, since an
  // assignment by input empties its target on opening.
  EXPECT_EQ(gVariables.GetString(kStr + 4), "");
  EXPECT_NE(platform::GetActiveTextInput(), first);
}

}  // namespace
