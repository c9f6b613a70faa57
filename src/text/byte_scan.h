#pragma once
// Fast walks over runs of bytes that a text walk would pass one by one, sixteen bytes at a time.

#include <cstddef>
#include <cstdint>
#include <string_view>

// The length of the run at the start of `text` of ASCII bytes (below 0x80) other than 0x01, CR, '<' and '\':
// bytes that start no control code or sequence and each make a character of their own.
size_t PlainAsciiRun(std::string_view text);

// The first position at or after `from` of byte `a` or byte `b`, or the text's size when there is none.
size_t FindEitherByte(std::string_view text, size_t from, char a, char b);

// The places of byte `a` or byte `b` in a text, in order, for a walk that stops at many of them: each test
// covers 64 bytes and what it found serves the next stops, so a stop costs a few instructions rather than a
// search of its own.
class EitherByteScanner {
 public:
  EitherByteScanner(std::string_view text, char a, char b) : text_(text), a_(a), b_(b) {}
  // The first place at or after `from` of either byte, or the text's size when there is none.
  size_t Next(size_t from);

 private:
  std::string_view text_;
  char a_, b_;
  bool tested_ = false;  // whether the fields below hold a test
  size_t base_ = 0;      // start of the 64 bytes last tested
  uint64_t found_ = 0;   // their bits, one a byte, set where `a` or `b` stands
};
