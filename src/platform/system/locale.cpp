/*
 * Finds the English name of the user's language by cutting the language code out of a locale name
 * and looking it up in a fixed table.
 */
#include "platform/system/locale.h"

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

struct Language {
  const char* code;
  const char* name;
};

// Codes are matched exactly, in lower case; "nb", "nn" and "no" share one name.
constexpr Language kLanguages[] = {
    {"ar", "Arabic"},     {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},
    {"de", "German"},     {"el", "Greek"},     {"en", "English"},    {"es", "Spanish"},   {"et", "Estonian"},
    {"fa", "Persian"},    {"fi", "Finnish"},   {"fr", "French"},     {"he", "Hebrew"},    {"hi", "Hindi"},
    {"hr", "Croatian"},   {"hu", "Hungarian"}, {"id", "Indonesian"}, {"is", "Icelandic"}, {"it", "Italian"},
    {"ja", "Japanese"},   {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"ms", "Malay"},
    {"nb", "Norwegian"},  {"nl", "Dutch"},     {"nn", "Norwegian"},  {"no", "Norwegian"}, {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},    {"sk", "Slovak"},    {"sl", "Slovenian"},
    {"sr", "Serbian"},    {"sv", "Swedish"},   {"th", "Thai"},       {"tr", "Turkish"},   {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

}  // namespace

std::string LanguageNameOfLocale(const std::string& locale) {
  // "ll_CC.charset@modifier": the language is the letters before the first "_", "." or "@".
  size_t end = locale.find_first_of("_.@");
  // With no separator, end is npos and the whole name is the code: "ja_JP.UTF-8" gives "ja", while
  // "C" stays "C" and matches no entry.
  std::string code = locale.substr(0, end);
  for (const Language& l : kLanguages)
    if (code == l.code) return l.name;
  return {};
}

std::string GetSystemLanguageName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset. The first non-empty one decides even when its language is
    // unknown: LC_ALL=C beside LANG=de_DE gives an empty name, not "German".
    if (value && *value) return LanguageNameOfLocale(value);
  }
  return {};
}

}  // namespace platform
