#pragma once
// The places where a pattern stands in compiled text, found one after another by one walk, as
// FindInCompiledText finds them: a short pattern steps over control sequences, a longer one (or one that
// starts with 0x01) is matched as plain bytes.

#include <cstddef>
#include <string_view>

#include "platform/quit_poll.h"
#include "text/byte_scan.h"

class PatternPlaces {
 public:
  static constexpr size_t npos = std::string_view::npos;

  // An empty pattern stands nowhere.
  PatternPlaces(std::string_view text, std::string_view pattern);
  // The first place at or after `from` where the pattern stands, or npos. `from` never falls from one call
  // to the next; for a short pattern it is a place the walk stands on (the start, or the end of a match). A
  // quit signal stops the walk: npos from then on, and Stopped() is true.
  size_t Next(size_t from);
  bool Stopped() const { return stopped_; }

 private:
  size_t NextStepping(size_t from);
  size_t NextPlain(size_t from);

  std::string_view text_, pattern_;
  bool stepping_;
  EitherByteScanner stops_;     // stepping: where a sequence or the pattern's first byte stands
  BytePairScanner pairStops_;   // stepping, once first bytes stand often: ... or its first and last bytes
  BytePairScanner candidates_;  // plain: where the pattern's first and last bytes stand
  platform::QuitPoll quit_;
  bool stopped_ = false;
  bool byPairs_ = false;  // the stepping walk stops at pairStops_
  size_t missedStops_ = 0;
};
