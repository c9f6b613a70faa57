#pragma once
// The places where a pattern stands in compiled text, found one after another by one walk, as
// FindInCompiledText finds them: a short pattern steps over control sequences, a longer one (or one that
// starts with 0x01) is matched as plain bytes.

#include <cstddef>
#include <string_view>

#include "platform/quit_poll.h"
#include "text/byte_scan.h"

// Where a walk that steps over control sequences, looking for a short pattern, stops: where a sequence starts
// or the pattern's first byte stands, found 64 bytes at a time. Once the first byte has stood without a match
// often (more than a few times and one in eight bytes passed), only where the first and last bytes stand
// together: a first byte that stands everywhere then costs a test of 64 places, not a stop at each.
class SteppingStops {
 public:
  SteppingStops(std::string_view text, std::string_view pattern);
  // The first stop at or after `from`, or the text's size when there is none.
  size_t Next(size_t from) { return byPairs_ ? pairs_.Next(from) : either_.Next(from); }
  // The pattern's first byte stood at `at` without a match.
  void Missed(size_t at);

 private:
  EitherByteScanner either_;
  BytePairScanner pairs_;
  bool byPairs_ = false;
  size_t missed_ = 0;
};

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
  SteppingStops stops_;         // stepping
  BytePairScanner candidates_;  // plain: where the pattern's first and last bytes stand
  platform::QuitPoll quit_;
  bool stopped_ = false;
};
