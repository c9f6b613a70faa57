/*
 * Searches source text for calls of the two lookup functions and decodes their literal arguments
 * into UTF-8 keys. Each name found by plain text search is checked for its neighbours and its
 * parenthesis, then a LiteralReader walks the argument with one cursor that its methods share and
 * advance. An argument that is not purely literals drops the call.
 */
#include "source_keys.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "messages/utf16_to_utf8.h"

namespace test {
namespace {

// The cast matters because UTF-8 bytes can be negative as char, which isalnum must not be given.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A cursor over the source text that decodes C++ string literals.
class LiteralReader {
 public:
  LiteralReader(std::string_view source, std::size_t at) : s_(source), i_(at) {}

  std::size_t Position() const { return i_; }

  void SkipSpace() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }

  bool Take(char c) {
    if (i_ >= s_.size() || s_[i_] != c) return false;
    ++i_;
    return true;
  }

  // One literal with an optional encoding prefix, appended to `out`; false when none starts here.
  bool ReadLiteral(std::string& out) {
    // A prefix counts only when a quote or R and a quote follow, so an identifier beginning with u
    // fails every round and leaves the cursor where it was.
    for (std::string_view prefix : {"u8", "u", "U", "L", ""}) {
      if (s_.substr(i_, prefix.size()) != prefix) continue;
      const std::size_t after = i_ + prefix.size();
      if (s_.substr(after, 2) == "R\"") {
        i_ = after + 2;
        return ReadRaw(out);
      }
      if (s_.substr(after, 1) == "\"") {
        i_ = after + 1;
        return ReadQuoted(out);
      }
    }
    return false;
  }

 private:
  bool ReadRaw(std::string& out) {
    const std::size_t open = s_.find('(', i_);
    if (open == std::string_view::npos) return false;
    // The delimiter between the quote and the parenthesis is part of the end mark: R"x( ends only
    // at )x", so a plain quote inside the text does not end it.
    const std::string close = ")" + std::string(s_.substr(i_, open - i_)) + "\"";
    const std::size_t end = s_.find(close, open + 1);
    if (end == std::string_view::npos) return false;
    out.append(s_.substr(open + 1, end - open - 1));
    i_ = end + close.size();
    return true;
  }

  bool ReadQuoted(std::string& out) {
    while (i_ < s_.size() && s_[i_] != '"') {
      // A quoted literal cannot span lines, so a bare line end means it is unterminated.
      if (s_[i_] == '\n') return false;
      if (s_[i_] != '\\') {
        out += s_[i_++];
      } else if (!ReadEscape(out)) {
        return false;
      }
    }
    return Take('"');
  }

  std::optional<char32_t> ReadDigits(int base, std::size_t maxDigits) {
    char32_t value = 0;
    std::size_t count = 0;
    for (; count < maxDigits && i_ < s_.size(); ++count, ++i_) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_])));
      // 99 is beyond either base used, so any other character ends the number.
      const int digit =
          std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99);
      if (digit >= base) break;
      value = value * base + digit;
    }
    if (count == 0) return std::nullopt;
    return value;
  }

  bool ReadEscape(std::string& out) {
    if (++i_ >= s_.size()) return false;
    const char c = s_[i_];
    // Pairs of the letter after the backslash and the character it yields, hence the step of two.
    constexpr std::string_view simple = "\\\\\"\"''??a\ab\bf\fn\nr\rt\tv\v";
    for (std::size_t k = 0; k < simple.size(); k += 2) {
      if (simple[k] == c) {
        out += simple[k + 1];
        ++i_;
        return true;
      }
    }
    std::optional<char32_t> value;
    if (c == 'x') {
      ++i_;
      value = ReadDigits(16, 8);
    } else if (c == 'u' || c == 'U') {
      ++i_;
      value = ReadDigits(16, c == 'u' ? 4 : 8);
    } else {
      // The cursor still stands on c, the first octal digit: \101 gives 1*64 + 0*8 + 1 = 65, "A".
      // An unknown escape has no digit and fails.
      value = ReadDigits(8, 3);
    }
    if (!value) return false;
    AppendUtf8(out, *value);
    return true;
  }

  std::string_view s_;
  std::size_t i_;
};

// The key of the call whose "(" is at `open`, when its argument is one or more adjacent literals.
std::optional<std::string> ReadLiteralArgument(std::string_view source, std::size_t open) {
  LiteralReader reader(source, open + 1);
  std::string key;
  reader.SkipSpace();
  if (!reader.ReadLiteral(key)) return std::nullopt;
  for (;;) {
    reader.SkipSpace();
    if (reader.Take(')')) return key;
    // Anything but another literal, such as the + in u"a" + b, discards the key read so far.
    if (!reader.ReadLiteral(key)) return std::nullopt;
  }
}

}  // namespace

std::vector<TranslateCall> FindTranslateCalls(std::string_view source) {
  constexpr std::string_view NAME = "TranslateText";
  std::vector<TranslateCall> calls;
  for (std::size_t at = source.find(NAME); at != std::string_view::npos; at = source.find(NAME, at + 1)) {
    // Rejects the name as the tail of a longer one, as in MyTranslateText.
    if (at > 0 && IsIdentifierChar(source[at - 1])) continue;
    std::size_t open = at + NAME.size();
    if (open < source.size() && source[open] == 'W') ++open;
    while (open < source.size() && std::isspace(static_cast<unsigned char>(source[open]))) ++open;
    if (open >= source.size() || source[open] != '(') continue;
    if (std::optional<std::string> key = ReadLiteralArgument(source, open)) {
      const int line = 1 + static_cast<int>(std::count(source.begin(), source.begin() + at, '\n'));
      calls.push_back({line, std::move(*key)});
    }
  }
  return calls;
}

}  // namespace test
