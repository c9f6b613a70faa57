#pragma once
// Fake platform fonts for the font cache: which faces are installed, which creations fail, and a log of
// every creation. Installed while the object lives; handles count up from 1000.

#include <set>
#include <string>
#include <vector>

#include "text/font_cache.h"

namespace test {

struct FontCreation {
  std::string face;
  int size, thickness, type, edge;
};

class FakeFonts {
 public:
  FakeFonts();
  ~FakeFonts();
  FakeFonts(const FakeFonts&) = delete;
  FakeFonts& operator=(const FakeFonts&) = delete;

  std::set<std::string> installed;
  std::set<std::string> broken;  // faces whose creation always fails
  int failNext = 0;              // creations that fail before the next success
  std::vector<FontCreation> creations;
  int deleteAllCalls = 0;

 private:
  FontOps previous_;
};

}  // namespace test
