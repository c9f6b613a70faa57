// Command 122, the string operation: a source text (literal, variable, variable named through another,
// or typed by the player) combined with the target's text by one operation, and stored in the target.
//
// Passes over the text (a memchr or memmem counts as one; "lexed" is the store step's compile of the source,
// one look at sixteen plain ASCII bytes at a time, which keeps a text without codes as it is). A string
// variable target takes the result's buffer (no copy), and the working texts keep their buffers from one
// command to the next, so no pass writes into fresh pages.
//   0, 12, 13, 18-31 assign:   from a variable or a literal, the source copied and looked at for codes in
//                              the same pass: 1 for plain ASCII text, which compiles to itself. A text with
//                              codes then goes the full way: from a variable copied and looked at once more,
//                              then lexed: 3; from a literal compiled, then lexed: 3.
//   1, 15 append:              from a variable or a literal to a string variable, the source copied where
//                              the target's text lies and looked at there: 2 over the source (a copy and a
//                              look for codes), none over the target; a source with codes (or another form)
//                              is then cut off again, copied and looked at, lexed and appended: 3 more.
//   2 first line:              from a variable, its text searched for LF where it lies (a memchr up to the
//                              LF, nothing beyond it), the line copied out and looked at for codes in the
//                              same pass: 2; a line with codes is then searched for CR (removed when there
//                              are some) and lexed: 2 more. From a literal: the compiled text searched for CR
//                              and for LF, the line lexed: 3-4.
//   3 first line, cut:         CR and LF searched in the variable itself, the line copied out and lexed, the
//                              rest moved to the front of the variable: 3-4.
//   4 first character, cut:    the rest moved to the front of the variable: 1.
//   17 last character, cut:    one walk to the last character; the variable is cut where it lies: 1.
//   8 remove:                  the target searched for a backslash where it lies (copied and compiled when
//                              it has some: 2 more), then for the pattern: 2 when nothing is taken out (the
//                              target is not stored again); otherwise the result is written in one more
//                              pass, taking off each match as its last byte is written, for a pattern of up
//                              to 16 bytes matched as plain bytes (4+ bytes; 1-3 bytes where a look for
//                              0x01, one pass more, finds no sequence in the text): 3; the search goes on
//                              while writing for a longer one: 3; a 1-3 byte one in a text with sequences
//                              is copied and walked again from the start: 5.
//   9 replace:                 the target searched for a backslash where it lies (copied and its
//                              backslashes compiled when it has some: 2 more), then searched for the pattern
//                              while the result is written: 2 (a one-byte pattern replaced by one byte is
//                              written sixteen bytes at a time between sequences in that second pass; a
//                              1-3 byte pattern has the text looked at for 0x01 first: 3).
//   10, 11 before, after:      the target copied, searched for a backslash and for the pattern; 11 moves the
//                              part after it to the front: 3-4.
// The searches of 8-11 go as FindInCompiledText goes (PatternPlaces): a 1-3 byte pattern is walked, stepping
// over control sequences, 64 bytes at a time between the places where a sequence or its first byte stands
// (its first and last bytes together, once the first alone stands often); a longer one is tried where its
// first and last bytes stand, 64 places at a time, before a memmem. A replace of a pattern of up to 16 bytes
// matched as plain bytes checks each such place by two word compares in its own loop.

#include <algorithm>
#include <string_view>
#include <utility>

#include "data/basic_data.h"
#include "data/database_csv.h"
#include "interpreter/string_operation.h"
#include "interpreter/zere_interpreter.h"
#include "messages/translate.h"
#include "platform/font/font.h"
#include "platform/input/text_input.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/byte_scan.h"
#include "text/compiled_text_to_plain.h"
#include "text/edit_compiled_text.h"
#include "text/find_in_compiled_text.h"
#include "text/restore_backslashes.h"
#include "variables/variable_ids.h"

namespace {

constexpr int32_t kIndirectTarget = 1 << 4;
constexpr int32_t kMayCancel = 1 << 12, kStartWithTarget = 1 << 13, kSecondBlock = 1 << 18;
enum SourceForm : int32_t { SOURCE_LITERAL = 0, SOURCE_VARIABLE, SOURCE_NAMED, SOURCE_TYPED };
enum Operation : int32_t {
  OP_ASSIGN = 0,
  OP_APPEND = 1,
  OP_FIRST_LINE = 2,
  OP_CUT_FIRST_LINE = 3,
  OP_CUT_FIRST_CHAR = 4,
  OP_READ_FILE = 5,
  OP_WRITE_FILE = 6,
  OP_LIST_FOLDER = 7,
  OP_REMOVE = 8,
  OP_REPLACE = 9,
  OP_BEFORE = 10,
  OP_AFTER = 11,
  OP_BASE64 = 14,
  OP_APPEND_TOO = 15,
  OP_STRIP_CODES = 16,
  OP_CUT_LAST_CHAR = 17,
};
constexpr int32_t kDataVersionUtf8Input = 230;
constexpr int32_t kMinInputLength = 4, kMaxInputLength = 5000;
const std::string kCompiledBackslash("\x01\x02\x01", 3);

bool ReadsCurrentText(int32_t op) {
  return op == OP_APPEND || op == OP_WRITE_FILE || (op >= OP_REMOVE && op <= OP_AFTER) || op == OP_APPEND_TOO;
}

// The replace and the removal read the target's text where it lies, once the source is read, rather than a
// copy made before (a typed source opens the input with a copy, as the other operations do).
bool ReadsWhereTargetLies(int32_t op, int32_t form) {
  return (op == OP_REPLACE || op == OP_REMOVE) && form != SOURCE_TYPED;
}

// Buffers that keep their capacity from one command to the next, so that a long text is read and built in
// memory already in use rather than in fresh pages. Never destroyed; lent to one command at a time.
constexpr size_t kKeepAtMost = size_t{256} << 20;  // a larger buffer goes back to the system
struct KeptBuffers {
  std::string current, source, result;
  bool lent = false;
};

// The kept buffers when no command has them, or null.
KeptBuffers* FreeKeptBuffers() {
  static KeptBuffers* const kept = new KeptBuffers;
  return kept->lent ? nullptr : kept;
}

// A buffer grown past kKeepAtMost goes back to the system once a command is done with it.
void TrimKeptBuffer(std::string& buffer) {
  if (buffer.capacity() > kKeepAtMost) std::string().swap(buffer);
}

// Lends the kept buffers to a command's working texts for its run (a command run inside another, were there
// one, works with buffers of its own). The target's old buffer, given back by the store, is kept next.
class KeptBufferLease {
 public:
  explicit KeptBufferLease(StringOperation& op) : op_(op), kept_(FreeKeptBuffers()) {
    if (!kept_) return;
    kept_->lent = true;
    Swap();
    op_.current.clear();  // the source is set by each form; a read into it keeps its bytes' room
  }
  ~KeptBufferLease() {
    if (!kept_) return;
    Swap();
    kept_->lent = false;
    for (std::string* buffer : {&kept_->current, &kept_->source, &kept_->result}) {
      TrimKeptBuffer(*buffer);
    }
  }
  KeptBufferLease(const KeptBufferLease&) = delete;
  KeptBufferLease& operator=(const KeptBufferLease&) = delete;

  // One more: a result written beside the text it comes from.
  std::string& Result() { return kept_ ? kept_->result : ownResult_; }

 private:
  void Swap() { op_.current.swap(kept_->current), op_.source.swap(kept_->source); }

  StringOperation& op_;
  KeptBuffers* const kept_;
  std::string ownResult_;
};

bool AppendsToTarget(int32_t op) { return op == OP_APPEND || op == OP_APPEND_TOO; }
bool CutsSource(int32_t op) {
  return op == OP_CUT_FIRST_LINE || op == OP_CUT_FIRST_CHAR || op == OP_CUT_LAST_CHAR;
}

// Bytes of the character at `pos`: a compiled sequence (0x01, length byte L: L + 1 bytes) or a UTF-8
// sequence by its lead byte; 0 for a byte that starts none. Never past the end of the text.
size_t CharacterLength(std::string_view text, size_t pos) {
  const uint8_t lead = uint8_t(text[pos]);
  size_t n = 0;
  if (lead == 0x01) {
    n = pos + 1 < text.size() ? size_t(uint8_t(text[pos + 1])) + 1 : 1;
  } else if (lead < 0x80) {
    n = 1;
  } else {
    for (int bits = 2; bits <= 6; ++bits) {
      const uint8_t mask = uint8_t(0xFF << (7 - bits)), form = uint8_t(0xFF << (8 - bits));
      if ((lead & mask) == form) n = size_t(bits);
    }
  }
  return std::min(n, text.size() - pos);
}

// Plain backslashes (outside compiled sequences) become compiled ones, so that they match compiled text.
// A text without a backslash is only searched (memchr); one with them is written once more.
void CompileBackslashes(std::string& text) {
  if (text.find('\\') == std::string::npos) return;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t pos = 0; pos < text.size();) {
    const size_t special = FindEitherByte(text, pos, '\x01', '\\');
    out.append(text, pos, special - pos);  // the plain bytes before it go whole
    pos = special;
    if (pos == text.size()) break;
    if (text[pos] == '\x01') {
      const size_t n = std::max<size_t>(CharacterLength(text, pos), 1);
      out.append(text, pos, n);
      pos += n;
    } else {
      out += kCompiledBackslash;
      ++pos;
    }
  }
  text.swap(out);
}

// A text without `c` is only searched (memchr).
void RemoveAll(std::string& text, char c) {
  const size_t first = text.find(c);
  if (first == std::string::npos) return;
  text.erase(std::remove(text.begin() + std::ptrdiff_t(first), text.end(), c), text.end());
}

// The ID of the variable that source forms 1 and 2 read (and that the cutting operations write back to).
int32_t SourceId(StringOperation& op, int32_t form) {
  const int32_t id = op.c.Arg(3);
  return form == SOURCE_NAMED && IsIntegerVariableId(id) ? op.in.GetValue(id) : id;
}

void WriteBackSource(StringOperation& op, int32_t form, std::string_view rest) {
  if (form == SOURCE_VARIABLE || form == SOURCE_NAMED) op.in.SetString(SourceId(op, form), std::string(rest));
}

// The source variable's stored text, when a cutting operation cuts it where it lies (the cut is then the
// write-back, and only the piece taken is copied); null where the source is read into op.source and its
// rest goes back through SetString, or nowhere.
std::string* SourceToCut(StringOperation& op, int32_t form, int32_t number) {
  if (!CutsSource(number) || (form != SOURCE_VARIABLE && form != SOURCE_NAMED)) return nullptr;
  return op.in.EditableString(SourceId(op, form));
}

// The cutting operations work on `text`: the source variable itself (`inPlace`) or op.source. Each takes
// bytes [from, to) of it as the new source and leaves the rest.
void TakePiece(StringOperation& op, int32_t form, std::string& text, bool inPlace, size_t from, size_t to,
               size_t restFrom, size_t restTo) {
  if (inPlace) {
    op.source.assign(text, from, to - from);
    text.resize(restTo);
    text.erase(0, restFrom);
    return;
  }
  WriteBackSource(op, form, std::string_view(text).substr(restFrom, restTo - restFrom));
  text.resize(to);
  text.erase(0, from);
}

// Operation 2 from a variable reads only the first line: the source is not copied beforehand.
bool ReadsFirstLineOnly(int32_t number, int32_t form) {
  return number == OP_FIRST_LINE && (form == SOURCE_VARIABLE || form == SOURCE_NAMED);
}

// Copies `text` into op.source, looking for codes as it goes: a plain ASCII text compiles to itself, so the
// store step has nothing to do for it. The room op.source has is reused without clearing it first.
void ReadSource(StringOperation& op, std::string_view text) {
  op.source.resize(text.size());
  op.sourceCompiled = CopyPlainAsciiRun(text, op.source.data()) == text.size();
}

// Assignment and appending store the source as it was read.
bool StoresSourceAsRead(int32_t number) {
  return !(number >= OP_FIRST_LINE && number <= OP_AFTER) && number != OP_BASE64 &&
         number != OP_STRIP_CODES && number != OP_CUT_LAST_CHAR;
}

// Source forms 1 and 2: the variable's text read where it lies. A cutting operation cuts the variable
// itself, and operation 2 reads its first line only: neither reads it here.
void ReadSourceVariable(StringOperation& op, int32_t form, int32_t number, bool cutsInPlace) {
  if (cutsInPlace || ReadsFirstLineOnly(number, form)) {
    op.source.clear();
    return;
  }
  std::string spare;
  ReadSource(op, op.in.ViewString(SourceId(op, form), spare));
  if (!StoresSourceAsRead(number)) op.sourceCompiled = false;
}

// Operation 2: a memchr for the line feed in the variable's text, the line before it copied and looked at
// for codes in the same pass; CRs are taken out of a line that has codes (a memchr when there are none).
// Removing every CR first would find the same line feed.
void FirstLineOfVariable(StringOperation& op, int32_t form) {
  std::string spare;
  const std::string_view text = op.in.ViewString(SourceId(op, form), spare);
  ReadSource(op, text.substr(0, text.find('\n')));
  if (!op.sourceCompiled) RemoveAll(op.source, '\r');
}

// CRs out (a memchr when there are none), then a memchr for the line feed: the line is copied, the rest
// moved to the front of the variable (operation 3) or dropped (operation 2 from a literal).
void FirstLine(StringOperation& op, int32_t form, bool cut, std::string* place) {
  if (!cut && ReadsFirstLineOnly(OP_FIRST_LINE, form)) {
    FirstLineOfVariable(op, form);
    return;
  }
  std::string& text = place ? *place : op.source;
  RemoveAll(text, '\r');
  const size_t lf = std::min(text.find('\n'), text.size());
  if (!cut) {
    text.resize(lf);
    return;
  }
  TakePiece(op, form, text, place != nullptr, 0, lf, std::min(lf + 1, text.size()), text.size());
}

// One character copied, the rest moved to the front of the variable.
void CutFirstCharacter(StringOperation& op, int32_t form, std::string* place) {
  std::string& text = place ? *place : op.source;
  size_t n = text.empty() ? 0 : CharacterLength(text, 0);
  if (!text.empty() && n == 0) {
    ShowRuntimeError(true,
                     TranslateText(u"【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可"
                                   u"能性があります(内部処理はUTF-8)"),
                     text, CurrentEventLocation());
    n = 1;
  }
  TakePiece(op, form, text, place != nullptr, 0, n, n, text.size());
}

// Where the last character starts, by the walk from the start; runs of plain ASCII go sixteen bytes at a
// time.
size_t LastCharacterStart(std::string_view text) {
  size_t last = 0;
  for (size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    const size_t run =
        uint8_t(c) < 0x80 && c != '\x01' ? std::max<size_t>(PlainAsciiRun(text.substr(pos)), 1) : 0;
    last = run ? pos + run - 1 : pos;
    pos += run ? run : std::max<size_t>(CharacterLength(text, pos), 1);
  }
  return last;
}

// One walk to find the last character, which is copied; the variable keeps what is before it.
void CutLastCharacter(StringOperation& op, int32_t form, std::string* place) {
  std::string& text = place ? *place : op.source;
  const size_t last = LastCharacterStart(text);
  TakePiece(op, form, text, place != nullptr, last, text.size(), 0, last);
}

// Operations 8-11 search the compiled source in the target's text.
// Operations 8 and 9 read the target where it lies; a text with backslashes is copied to compile them first.
std::string_view TargetText(StringOperation& op, int32_t number, int32_t form, std::string& spare) {
  std::string_view text = op.current;
  if (ReadsWhereTargetLies(number, form)) text = op.in.ViewString(op.target, spare);
  if (text.find('\\') != std::string_view::npos) {
    op.current.assign(text);
    CompileBackslashes(op.current);
    text = op.current;
  }
  return text;
}

void ReplaceOperation(StringOperation& op, int32_t form, std::string& result) {
  const std::string replacement = op.Compile(op.c.texts.size() > 1 ? op.c.texts[1] : std::string());
  std::string spare;
  ReplaceInCompiledText(TargetText(op, OP_REPLACE, form, spare), op.source, replacement, result);
  op.current.swap(result);
}

// False when nothing is taken out of the stored text: the target then stays as it is, not stored again.
bool RemoveOperation(StringOperation& op, int32_t form, KeptBufferLease& lease) {
  std::string spare;
  const std::string_view text = TargetText(op, OP_REMOVE, form, spare);
  if (RemoveFromCompiledText(text, op.source, lease.Result(), op.current)) {
    op.current.swap(lease.Result());
    return true;
  }
  // The look a store would make first (a number target is stored as a number, as before).
  const std::string* stored = IsIntegerVariableId(op.target) ? nullptr : op.in.EditableString(op.target);
  if (stored && stored->data() == text.data()) return false;
  if (text.data() != op.current.data()) op.current.assign(text);
  return true;
}

// False when the target stays as it is (no store needed).
bool SearchOperation(StringOperation& op, int32_t number, int32_t form, KeptBufferLease& lease) {
  if (number == OP_REPLACE || number == OP_REMOVE) {
    const bool changed = number == OP_REPLACE ? (ReplaceOperation(op, form, lease.Result()), true)
                                              : RemoveOperation(op, form, lease);
    op.source.clear();
    return changed;
  }
  CompileBackslashes(op.current);
  RemoveAll(op.source, '\r');
  const std::string& pattern = op.source;
  const int32_t at = FindInCompiledText(op.current, pattern, 0);
  if (at == SEARCH_STOPPED) {
    // A quit signal stopped the search: the run ends, and the text stays as it is.
  } else if (at < 0) {
    op.current = "<<NotFound>>";
  } else if (number == OP_BEFORE) {
    op.current.resize(size_t(at));
  } else {
    op.current.erase(0, size_t(at) + pattern.size());
  }
  op.source.clear();
  return true;
}

// The store step: the source compiled once more unless it is plain ASCII, which compiles to itself (a lexing
// pass; a text without codes keeps its buffer), and put after the current text. A string variable takes the
// result's buffer, or has the source appended where it lies.
void StoreResult(StringOperation& op, bool appendInPlace) {
  if (!op.sourceCompiled && PlainAsciiRun(op.source) != op.source.size())
    op.source = op.in.CompileHere(std::move(op.source));
  if (appendInPlace) {
    std::string& target = *op.in.EditableString(op.target);
    target.append(op.source);
    return;
  }
  // The source alone when the current text is empty: only its buffer and the target's then trade places,
  // so both stay the length of the text.
  std::string* result = &op.source;
  if (!op.current.empty()) {
    op.current.append(op.source);
    result = &op.current;
  }
  if (IsIntegerVariableId(op.target)) {
    op.in.SetValue(op.target, LeadingDecimalNumber(*result));
  } else {
    op.in.StoreString(op.target, *result);
  }
}

// The source text of a literal or a variable, where it lies: false for the other forms.
bool ViewSource(StringOperation& op, int32_t form, std::string& spare, std::string_view& text) {
  if (form == SOURCE_LITERAL) {
    text = op.c.texts.empty() ? std::string_view() : std::string_view(op.c.texts[0]);
    return true;
  }
  if (form != SOURCE_VARIABLE && form != SOURCE_NAMED) return false;
  text = op.in.ViewString(SourceId(op, form), spare);
  return true;
}

// Assignment and appending of a plain ASCII text (which compiles to itself) to a string variable, made short:
// the text is copied once and looked at for codes (in the same pass for an assignment, which copies it into
// the kept buffer the variable then takes), and that is the whole command. False, with the target as it
// was, for any other text or target (or a text appended to itself): the full command then runs.
bool StorePlainSource(StringOperation& op, int32_t number, int32_t form) {
  KeptBuffers* const kept = FreeKeptBuffers();
  std::string* const target = kept ? op.in.EditableString(op.target) : nullptr;  // made before the read
  std::string spare;
  std::string_view text;
  if (!target || !ViewSource(op, form, spare, text)) return false;
  if (number == OP_ASSIGN) {
    kept->source.resize(text.size());
    if (CopyPlainAsciiRun(text, kept->source.data()) != text.size()) return false;
    op.in.StoreString(op.target, kept->source);
    TrimKeptBuffer(kept->source);
    return true;
  }
  if (text.data() == target->data()) return false;
  const size_t before = target->size();
  target->append(text);
  if (PlainAsciiRun(std::string_view(*target).substr(before)) == text.size()) return true;
  target->resize(before);
  return false;
}

// The kit's default font, as the input box shows typed text.
void PrepareInputFont() {
  platform::SetDefaultFontSize(gScreenScale * gSystem.messageFontSize);
  if (!gSystem.fontFaceName.empty() && !gSystem.fontNames.empty() && !gSystem.fontNames[0].empty()) {
    platform::SetDefaultFontFace(gSystem.fontFaceName);
  }
  platform::SetDefaultFontThickness(gSystem.fontThickness);
  const bool smooth =
      gBasicData.bytes.size() > BYTE_FONT_SMOOTHING && gBasicData.Byte(BYTE_FONT_SMOOTHING) == 0;
  platform::SetDefaultFontType(smooth ? platform::FONT_TYPE_ANTIALIASING : platform::FONT_TYPE_NORMAL);
}

// Longest typed text in bytes: games before UTF-8 counted characters of their code page.
// Scaled in 64 bits, so that any length comes to the clamp.
int32_t InputLength(int32_t length) {
  int64_t scaled = length;
  if (gDataVersion < kDataVersionUtf8Input || gBasicData.utf8 != 1) scaled = int64_t(length * 1.5);
  return int32_t(std::clamp<int64_t>(scaled, kMinInputLength, kMaxInputLength));
}

}  // namespace

std::string StringOperation::Compile(const std::string& text) const { return in.CompileHere(text); }

// Opens the player's text input; the per-frame run stores what was typed. False while another is open.
bool Zere_Interpreter::OpenTextInput(int32_t flags, int32_t target, const std::string& base) {
  if (gSceneController.textInputOpen) return false;
  gSceneController.textInputOpen = 1;
  gSystem.textInputState = 1;
  PrepareInputFont();
  textInputLength = InputLength(GetValue(currentCommand->Arg(3)));
  textInputHandle = platform::MakeTextInput(textInputLength, (flags & kMayCancel) != 0);
  platform::ActivateTextInput(textInputHandle);
  textInputTarget = target;
  textInputBase = base;
  textInputNoCancel = (flags & kMayCancel) ? 0 : 1;
  if (flags & kStartWithTarget)
    platform::SetTextInputText(textInputHandle, RestoreBackslashes(GetString(target)));
  return true;
}

bool Zere_Interpreter::CommandStringOperation() {
  const EventCommand& c = *currentCommand;
  const int32_t flags = c.Arg(2), form = flags & 0xF;
  const int32_t number = (flags >> 8 & 0xF) + ((flags & kSecondBlock) ? 16 : 0);
  StringOperation op{*this, c, (flags & kIndirectTarget) ? GetValue(c.Arg(1)) : c.Arg(1)};
  if ((number == OP_ASSIGN || AppendsToTarget(number)) && StorePlainSource(op, number, form)) return true;
  KeptBufferLease lease(op);
  // Appending to a string variable writes the source after its text where it lies (no copy of that text).
  const std::string* appendTo =
      AppendsToTarget(number) && form != SOURCE_TYPED ? EditableString(op.target) : nullptr;
  const bool appendInPlace = appendTo != nullptr;  // the store finds the text again: reads may move it
  if (!appendInPlace && ReadsCurrentText(number) && !ReadsWhereTargetLies(number, form))
    ReadString(op.target, op.current);
  std::string* toCut = SourceToCut(op, form, number);
  switch (form) {
    case SOURCE_LITERAL:
      op.source.assign(c.texts.empty() ? std::string_view() : std::string_view(c.texts[0]));
      op.source = CompileHere(std::move(op.source));
      break;
    case SOURCE_VARIABLE:
    case SOURCE_NAMED:
      ReadSourceVariable(op, form, number, toCut != nullptr);
      break;
    case SOURCE_TYPED:
      op.source.clear();
      if (!OpenTextInput(flags, op.target, op.current)) return false;
      op.current.clear();
      break;
    default:
      op.source.clear();
      break;
  }
  switch (number) {
    case OP_FIRST_LINE:
    case OP_CUT_FIRST_LINE:
      FirstLine(op, form, number == OP_CUT_FIRST_LINE, toCut);
      break;
    case OP_CUT_FIRST_CHAR:
      CutFirstCharacter(op, form, toCut);
      break;
    case OP_CUT_LAST_CHAR:
      CutLastCharacter(op, form, toCut);
      break;
    case OP_READ_FILE:
      if (!ReadFileOrQuery(op)) return true;
      break;
    case OP_WRITE_FILE:
      WriteTextFile(op);
      return true;
    case OP_LIST_FOLDER:
      if (!ListFolder(op)) return true;
      break;
    case OP_BASE64:
      if (!ReadFileAsBase64(op)) return true;
      break;
    case OP_REMOVE:
    case OP_REPLACE:
    case OP_BEFORE:
    case OP_AFTER:
      if (!SearchOperation(op, number, form, lease)) return true;
      break;
    case OP_STRIP_CODES:
      op.current.clear();
      op.source = CompiledTextToPlain(op.source);
      break;
    default:
      break;  // assignment and appending: the store step does it
  }
  StoreResult(op, appendInPlace);
  return true;
}
