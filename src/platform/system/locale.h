#pragma once
// The system locale's language.

#include <string>

namespace platform {

// English name of the language of the user's locale ("Japanese", "English" ...), from LC_ALL, LC_MESSAGES
// or LANG, the first that is set; empty when none is set or the language is not known.
std::string GetSystemLanguageName();
// The same for a locale name such as "ja_JP.UTF-8".
std::string LanguageNameOfLocale(const std::string& locale);

}  // namespace platform
