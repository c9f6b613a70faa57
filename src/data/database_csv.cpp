#include "data/database_csv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/database_changeable.h"
#include "files/contained_path.h"
#include "files/file_data_stream.h"
#include "files/game_file.h"
#include "files/leading_number.h"
#include "files/replace_file.h"
#include "files/text_conversion.h"
#include "files/text_utils.h"
#include "messages/format_text.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "platform/quit_poll.h"
#include "state/error_report.h"
#include "state/startup_globals.h"

namespace {

constexpr char BOM[] = "\xEF\xBB\xBF";
constexpr char COMPILED_TEXT_START = 0x01;

// Bytes of the compiled text sequence at `pos` (0x01, length byte L, L - 1 more: L + 1 in all), cut at the
// end of the text.
size_t CompiledSequenceLength(std::string_view text, size_t pos) {
  const size_t length = pos + 1 < text.size() ? uint8_t(text[pos + 1]) + size_t(1) : 1;
  return std::min(length, text.size() - pos);
}

// A quoted field: quotes doubled, compiled sequences copied as they are (the reader copies them whole).
// Doubling the quotes keeps a text holding quotes, commas or line feeds one field when the file is read back;
// written bare, such a text would split into several fields or rows.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] == COMPILED_TEXT_START) {
      const size_t n = CompiledSequenceLength(text, pos);
      out.append(text.substr(pos, n));
      pos += n;
      continue;
    }
    if (text[pos] == '"') out += '"';
    out += text[pos++];
  }
  out += "\",";
}

std::string InGameFolder(const std::string& path) {
  return path.empty() || path[0] == '/' ? path : gZereFolder + path;
}

// Past the header line: up to and including the first LF, quoted or not; npos when there is none.
size_t SkipHeader(std::string_view text, size_t pos) {
  const size_t lf = text.find('\n', pos);
  return lf == std::string_view::npos ? lf : lf + 1;
}

// The reader's states: at the start of a field, inside quotes, in an unquoted field, after a closing quote.
enum CsvState { CSV_FIELD_START, CSV_QUOTED, CSV_UNQUOTED, CSV_AFTER_QUOTE };

class CsvParser {
 public:
  CsvParser(Database& db, int32_t type, int32_t first, int32_t count, bool store, bool utf8)
      : db_(db), type_(type), entry_(first), count_(count), store_(store), utf8_(utf8) {
    if (db.HasType(type)) {
      for (int32_t kind : db.types[size_t(type)].itemKinds) classes_.push_back(kind / 1000);
    }
  }

  int32_t Parse(std::string_view text, size_t pos) {
    while (pos < text.size()) {
      const char c = text[pos];
      if (c == COMPILED_TEXT_START) {
        const size_t n = CompiledSequenceLength(text, pos);
        if (state_ == CSV_FIELD_START) state_ = CSV_UNQUOTED;
        if (state_ != CSV_AFTER_QUOTE) Append(text.substr(pos, n));
        pos += n;
        continue;
      }
      ++pos;
      if (c != '\r' && Step(c, pos < text.size() ? text[pos] : '\0', pos)) return rows_;
    }
    // A field that no comma or line end closes is kept too.
    if (state_ == CSV_UNQUOTED || state_ == CSV_QUOTED) StoreField();
    return rows_ + (state_ != CSV_FIELD_START || item_ != 0 ? 1 : 0);
  }

 private:
  // One byte; `next` is the byte after it. True when the last row wanted has ended.
  bool Step(char c, char next, size_t& pos) {
    switch (state_) {
      case CSV_FIELD_START:
        if (c == '"') {
          state_ = CSV_QUOTED;
        } else if (c == ',') {
          StoreField();
          ++item_;
        } else if (c == '\n') {
          return EndRow();
        } else {
          Append(std::string_view(&c, 1));
          state_ = CSV_UNQUOTED;
        }
        return false;
      case CSV_QUOTED:
        if (c == '"' && next == '"') {
          Append("\"");
          ++pos;
        } else if (c == '"') {
          StoreField();
          state_ = CSV_AFTER_QUOTE;
        } else {
          Append(c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1));
        }
        return false;
      case CSV_UNQUOTED:
        if (c == ',' || c == '\n') {
          StoreField();
          ++item_;
          state_ = CSV_FIELD_START;
          return c == '\n' && EndRow();
        }
        if (c != '"') Append(std::string_view(&c, 1));
        return false;
      case CSV_AFTER_QUOTE:
        if (c == ',') {
          ++item_;
          state_ = CSV_FIELD_START;
        }
        return c == '\n' && EndRow();
    }
    return false;
  }

  void Append(std::string_view bytes) {
    if (store_) field_.append(bytes);
  }

  void StoreField() {
    if (store_ && item_ >= 0 && size_t(item_) < classes_.size()) {
      if (classes_[size_t(item_)] == 1) {
        db_.WriteInt(type_, entry_, item_, LeadingDecimalNumber(field_));
      } else if (classes_[size_t(item_)] == 2) {
        db_.WriteString(type_, entry_, item_, utf8_ ? field_ : CodePageToUtf8(field_, CurrentLocaleName()));
      }
    }
    field_.clear();
  }

  bool EndRow() {
    ++entry_;
    ++rows_;
    if (rows_ >= count_ || platform::QuitSignal()) return true;  // a quit signal ends the run: no more rows
    item_ = 0;
    state_ = CSV_FIELD_START;
    field_.clear();
    return false;
  }

  Database& db_;
  const int32_t type_;
  int32_t entry_;
  const int32_t count_;
  const bool store_;
  const bool utf8_;
  std::vector<int32_t> classes_;
  CsvState state_ = CSV_FIELD_START;
  int32_t item_ = 0;
  int32_t rows_ = 0;
  std::string field_;
};

}  // namespace

int32_t LeadingDecimalNumber(std::string_view text) { return LeadingNumber(text, BLANKS_SPACES_AND_TABS); }

void Database::BuildCsvText(std::string& out, int32_t type, int32_t first, int32_t count) {
  const int32_t itemCount = GetItemCount(type);
  const DatabaseTypeDef* def =
      type >= 0 && size_t(type) < definitions.size() ? &definitions[size_t(type)] : nullptr;
  out += BOM;
  for (int32_t k = 0; k < itemCount; ++k) {
    AppendQuoted(out, def && size_t(k) < def->itemNames.size() ? def->itemNames[size_t(k)] : std::string());
  }
  out += "\r\n";
  // Rows stop at the most entries a type can have (or its entry count when larger): an event command's
  // count of two billion would otherwise build a text of that many rows.
  const int64_t end = std::min<int64_t>(int64_t(first) + count,
                                        std::max<int64_t>(GetEntryCount(type), CHANGEABLE_DB_MAX_ENTRIES));
  platform::QuitPoll quit;
  for (int64_t e = first; e < end && !quit.Stopped(out.size()); ++e) {  // a quit signal ends the run
    for (int32_t k = 0; k < itemCount; ++k) {
      const int32_t itemClass = types[size_t(type)].itemKinds[size_t(k)] / 1000;
      if (itemClass == 1) {
        out += IntToText(ReadInt(type, int32_t(e), k));
        out += ',';
      } else if (itemClass == 2) {
        AppendQuoted(out, ReadString(type, int32_t(e), k));
      }
    }
    out += "\r\n";
  }
}

bool Database::ExportCsv(const std::string& path, int32_t type, int32_t first, int32_t count) {
  std::string text;
  BuildCsvText(text, type, first, count);
  if (platform::QuitSignal()) return false;  // the rows may be cut short: the file stays as it was
  const ContainedTarget target(gZereFolder, path);
  return target && ReplaceFileAt(target.Folder(), target.Name(), text);
}

int32_t Database::ImportCsv(const std::string& path, int32_t type, int32_t first, int32_t count, bool store) {
  std::vector<uint8_t> bytes;
  if (!ReadGameNamedFile(InGameFolder(path), bytes)) {
    ShowRuntimeError(true, TranslateText(u"読み込みエラー"),
                     FormatText(TranslateText(u"データファイル %s がありません"), path.c_str()),
                     CurrentEventLocation());
    return 0;
  }
  gFileDataStream.LoadFromMemory(std::move(bytes));
  gFileDataStream.buffer.push_back(0);
  const int32_t rows = ParseCsvText(type, first, count, store);
  gFileDataStream.Release();
  return rows;
}

int32_t Database::ParseCsvText(int32_t type, int32_t first, int32_t count, bool store) {
  FileDataStream& s = gFileDataStream;
  const char* bytes = reinterpret_cast<const char*>(s.buffer.data());
  const std::string text(bytes, s.buffer.empty() ? 0 : strnlen(bytes, s.buffer.size()));
  const bool bom = text.compare(0, 3, BOM) == 0;
  s.utf8 = bom || IsValidUtf8(text.c_str());
  const size_t start = SkipHeader(text, bom ? 3 : 0);
  if (start == std::string::npos) return text.size() > (bom ? 3u : 0u) ? 1 : 0;
  return CsvParser(*this, type, first, count, store, s.utf8).Parse(text, start);
}
