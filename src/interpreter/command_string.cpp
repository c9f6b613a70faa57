// Command 122, the string operation: a source text (literal, variable, variable named through another,
// or typed by the player) combined with the target's text by one operation, and stored in the target.

#include <algorithm>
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

// Bytes of the character at `pos`: a compiled sequence (0x01, length byte L: L + 1 bytes) or a UTF-8
// sequence by its lead byte; 0 for a byte that starts none. Never past the end of the text.
size_t CharacterLength(const std::string& text, size_t pos) {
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
std::string CompileBackslashes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t special = std::min(text.find_first_of("\x01\\", pos), text.size());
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
  return out;
}

void RemoveAll(std::string& text, char c) {
  text.erase(std::remove(text.begin(), text.end(), c), text.end());
}

// The ID of the variable that source forms 1 and 2 read (and that the cutting operations write back to).
int32_t SourceId(StringOperation& op, int32_t form) {
  const int32_t id = op.c.Arg(3);
  return form == SOURCE_NAMED && IsIntegerVariableId(id) ? op.in.GetValue(id) : id;
}

void WriteBackSource(StringOperation& op, int32_t form, const std::string& rest) {
  if (form == SOURCE_VARIABLE || form == SOURCE_NAMED) op.in.SetString(SourceId(op, form), rest);
}

void FirstLine(StringOperation& op, int32_t form, bool cut) {
  RemoveAll(op.source, '\r');
  const size_t lf = op.source.find('\n');
  if (cut) WriteBackSource(op, form, lf == std::string::npos ? std::string() : op.source.substr(lf + 1));
  if (lf != std::string::npos) op.source.resize(lf);
}

void CutFirstCharacter(StringOperation& op, int32_t form) {
  size_t n = op.source.empty() ? 0 : CharacterLength(op.source, 0);
  if (!op.source.empty() && n == 0) {
    ShowRuntimeError(true,
                     TranslateText(u"【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可"
                                   u"能性があります(内部処理はUTF-8)"),
                     op.source, CurrentEventLocation());
    n = 1;
  }
  WriteBackSource(op, form, op.source.substr(n));
  op.source.resize(n);
}

void CutLastCharacter(StringOperation& op, int32_t form) {
  size_t last = 0;
  for (size_t pos = 0; pos < op.source.size(); pos += std::max<size_t>(CharacterLength(op.source, pos), 1))
    last = pos;
  WriteBackSource(op, form, op.source.substr(0, last));
  op.source.erase(0, last);
}

// Operations 8-11 search the compiled source in the target's text.
void SearchOperation(StringOperation& op, int32_t number) {
  op.current = CompileBackslashes(op.current);
  if (number == OP_BEFORE || number == OP_AFTER) RemoveAll(op.source, '\r');
  const std::string& pattern = op.source;
  if (number == OP_REMOVE) {
    op.current = RemoveFromCompiledText(std::move(op.current), pattern);
  } else if (number == OP_REPLACE) {
    const std::string replacement = op.Compile(op.c.texts.size() > 1 ? op.c.texts[1] : std::string());
    op.current = ReplaceInCompiledText(op.current, pattern, replacement);
  } else {
    const int32_t at = FindInCompiledText(op.current, pattern, 0);
    if (at == SEARCH_STOPPED) {
      // A quit signal stopped the search: the run ends, and the text stays as it is.
    } else if (at < 0) {
      op.current = "<<NotFound>>";
    } else {
      op.current = number == OP_BEFORE ? op.current.substr(0, size_t(at))
                                       : op.current.substr(size_t(at) + pattern.size());
    }
  }
  op.source.clear();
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
  if (ReadsCurrentText(number)) op.current = GetString(op.target);
  switch (form) {
    case SOURCE_LITERAL:
      op.source = op.Compile(c.texts.empty() ? std::string() : c.texts[0]);
      break;
    case SOURCE_VARIABLE:
    case SOURCE_NAMED:
      op.source = GetString(SourceId(op, form));
      break;
    case SOURCE_TYPED:
      if (!OpenTextInput(flags, op.target, op.current)) return false;
      op.current.clear();
      break;
    default:
      break;
  }
  switch (number) {
    case OP_FIRST_LINE:
    case OP_CUT_FIRST_LINE:
      FirstLine(op, form, number == OP_CUT_FIRST_LINE);
      break;
    case OP_CUT_FIRST_CHAR:
      CutFirstCharacter(op, form);
      break;
    case OP_CUT_LAST_CHAR:
      CutLastCharacter(op, form);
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
      SearchOperation(op, number);
      break;
    case OP_STRIP_CODES:
      op.current.clear();
      op.source = CompiledTextToPlain(op.source);
      break;
    default:
      break;  // assignment and appending: the store step does it
  }
  const std::string result = op.current + op.Compile(op.source);
  if (IsIntegerVariableId(op.target)) {
    SetValue(op.target, LeadingDecimalNumber(result));
  } else {
    SetString(op.target, result);
  }
  return true;
}
