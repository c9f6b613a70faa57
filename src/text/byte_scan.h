#pragma once
// Fast walks over runs of bytes that a text walk would pass one by one, sixteen bytes at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The length of the run at the start of `text` of ASCII bytes (below 0x80) other than 0x01, CR, '<' and '\':
// bytes that start no control code or sequence and each make a character of their own.
size_t PlainAsciiRun(std::string_view text);

// Copies `from` to `to` (room for all of its bytes) and gives what PlainAsciiRun(from) gives, in the same
// pass: a text that is plain throughout is read once.
size_t CopyPlainAsciiRun(std::string_view from, char* to);

// Copies `from` to `to` (room for all of its bytes), writing byte `b` wherever byte `a` stands, up to the
// first byte `stop`: gives its position (the size of `from` when there is none). Bytes from there on may be
// written too, for the caller to write again.
size_t CopyReplacingByteUntil(std::string_view from, char* to, char a, char b, char stop);

// The first position at or after `from` of byte `a` or byte `b`, or the text's size when there is none.
size_t FindEitherByte(std::string_view text, size_t from, char a, char b);

// The bits of the 64 bytes a scanner tested last, one a byte, kept for the stops that follow.
struct TestedBits {
  bool tested = false;  // whether the fields below hold a test
  size_t base = 0;      // start of the 64 bytes
  uint64_t found = 0;   // set where the scanner's bytes stand
  // Whether a place at or after `from` stands among them (`from` is moved to it); otherwise `from` is moved
  // past them when it was inside them.
  bool Ahead(size_t& from);
};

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
  TestedBits bits_;
};

// One bit for each of the 64 places from `p` where byte `first` stands with byte `last` `distance` bytes
// after it: reads the 64 + `distance` bytes from `p`.
uint64_t BytePairBits(const char* p, char first, char last, size_t distance);

// The places where byte `first` stands with byte `last` `distance` bytes after it (the first and last bytes
// of a pattern), and where byte `alone` stands when one is given (the start of a control sequence, for a walk
// that steps over them), in order, tested 64 places at a time as EitherByteScanner does.
class BytePairScanner {
 public:
  BytePairScanner(std::string_view text, char first, char last, size_t distance,
                  std::optional<char> alone = std::nullopt)
      : text_(text), first_(first), last_(last), distance_(distance), alone_(alone) {}
  // The first such place at or after `from`, or the text's size when there is none.
  size_t Next(size_t from);

 private:
  std::string_view text_;
  char first_, last_;
  size_t distance_;
  std::optional<char> alone_;
  TestedBits bits_;
};
