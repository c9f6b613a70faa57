#include "authoring/archive_names.h"

#include <algorithm>
#include <vector>

#include "files/codepage_lead_bytes.h"
#include "files/iconv_core.h"

namespace authoring {
namespace {

// ASCII characters of a text in a code page (the trail bytes of double-byte characters not counted).
size_t AsciiCharacters(const std::string& text, uint32_t codePage) {
  size_t count = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t pos = 0; pos < text.size();) {
    const CodePageChar ch = CodePageCharAt(codePage, p + pos, text.size() - pos);
    count += ch.value < 0x80 ? 1 : 0;
    pos += ch.length;
  }
  return count;
}

// A character of a name that is not ASCII, in the code page and back in UTF-8.
struct Spelling {
  std::string character;  // UTF-8
  std::string converted;  // in the code page
  std::string back;       // UTF-8 again
};

// The spellings of the characters of a UTF-8 name that are not ASCII and that the code page writes.
std::vector<Spelling> SpellingsOf(const std::string& name, uint32_t codePage) {
  std::vector<Spelling> spellings;
  for (size_t pos = 0, length = 1; pos < name.size(); pos += length) {
    for (length = 1; pos + length < name.size() && (uint8_t(name[pos + length]) & 0xC0) == 0x80;) ++length;
    Spelling s{name.substr(pos, length), {}, {}};
    if (uint8_t(name[pos]) < 0x80 ||
        !ConvertUtf8ToCodePage(codePage, s.character, s.converted, ConvertPolicy::kStrict))
      continue;
    ConvertCodePageToUtf8(codePage, s.converted, s.back);
    spellings.push_back(std::move(s));
  }
  return spellings;
}

// The first character of a UTF-8 name that becomes an ASCII character in the code page ("¥" becomes "\", a
// folder separator, in 932; "‾" becomes "~"), told as "X becomes Y".
std::string FoldedCharacter(const std::string& name, uint32_t codePage) {
  for (const Spelling& s : SpellingsOf(name, codePage)) {
    if (AsciiCharacters(s.converted, codePage) > 0) return s.character + " becomes " + s.back;
  }
  return "a character becomes an ASCII character";
}

}  // namespace

// A name the archive may hold: relative, no empty, "." or ".." part, no "\\" (a separator to the runtime).
bool IsSafeArchiveName(const std::string& path) {
  if (path.empty() || path.find('\\') != std::string::npos) return false;
  for (size_t start = 0, end; start <= path.size(); start = end + 1) {
    end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if ((part.empty() && end != path.size()) || part == "." || part == "..") return false;
  }
  return true;
}

// The characters of a name that come back from the code page spelled otherwise ("〜 stored as ～" in 932),
// joined by ", "; empty when every character comes back as it is.
std::string Respellings(const std::string& name, uint32_t codePage) {
  std::string told;
  for (const Spelling& s : SpellingsOf(name, codePage)) {
    if (s.back != s.character) told += (told.empty() ? "" : ", ") + s.character + " stored as " + s.back;
  }
  return told;
}

// `relative` (UTF-8, "/" between folders) in the archive's code page, each of its characters one character
// there: a character that conversion would make a separator or another ASCII character is refused.
int ArchiveNameOf(const std::string& relative, uint32_t codePage, std::string& converted, std::string& error) {
  if (!ConvertUtf8ToCodePage(codePage, relative, converted, ConvertPolicy::kStrict)) {
    error = "the name " + relative + " cannot be written in code page " + std::to_string(codePage);
    return 0;
  }
  const size_t ascii =
      size_t(std::count_if(relative.begin(), relative.end(), [](char c) { return uint8_t(c) < 0x80; }));
  if (AsciiCharacters(converted, codePage) != ascii) {
    error = "the name " + relative + " cannot be packed in code page " + std::to_string(codePage) + ": " +
            FoldedCharacter(relative, codePage) + " there";
    return 0;
  }
  return 1;
}

}  // namespace authoring
