#pragma once
// A catalogue text in both interface languages, made while memory is there for an end of the run that may
// have none left.

#include <string>
#include <string_view>

struct BothLanguages {
  std::string japanese;  // the source text, language 0
  std::string english;   // language 1 (the source text when the catalogue lacks the row)

  // Fills both from the catalogue row of `key`. Both texts are whole, or both stay as they were when memory
  // was refused (the std::bad_alloc goes on to the caller).
  void Make(std::u16string_view key);
};
