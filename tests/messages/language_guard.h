#pragma once
// Sets gLanguage for one test and restores it afterwards.

#include <cstdint>

#include "messages/translate.h"

namespace test {

class LanguageGuard {
 public:
  explicit LanguageGuard(int32_t language) : saved_(gLanguage.load()) { gLanguage = language; }
  ~LanguageGuard() { gLanguage = saved_; }
  LanguageGuard(const LanguageGuard&) = delete;
  LanguageGuard& operator=(const LanguageGuard&) = delete;

 private:
  int32_t saved_;
};

}  // namespace test
