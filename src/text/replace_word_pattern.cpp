#include "text/replace_word_pattern.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/quit_poll.h"
#include "text/byte_scan.h"
#include "text/find_in_compiled_text.h"
#include "text/run_store.h"

namespace {

constexpr size_t kSpan = 64;  // places tested at a time

template <typename Word>
Word LoadWord(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The result, written at a cursor into room that grows (doubling) when it runs short. Passed by value so
// that it stays in registers: a write through the byte pointer would otherwise make the compiler read its
// fields again.
struct Cursor {
  char* to;
  size_t used, room;
};

[[gnu::noinline]] Cursor Grown(std::string& out, Cursor c, size_t need) {
  out.resize(2 * need);
  return {out.data(), c.used, out.size()};
}

// Bytes `from`..`from + n` written at the cursor, where the source holds at least `readable` bytes from
// `from`: a piece of up to kRunStore bytes by one store of kRunStore bytes.
[[gnu::always_inline]] inline Cursor Put(std::string& out, Cursor c, const char* from, size_t n,
                                         size_t readable) {
  if (c.used + n > c.room) c = Grown(out, c, c.used + n + kRunStore);
  StoreRun(c.to + c.used, from, n, readable, c.room - c.used);
  c.used += n;
  return c;
}

// The text before a match (with kRunStore bytes to read) and the replacement (`with` holding kRunStore bytes
// when it is shorter), with one look at the room.
[[gnu::always_inline]] inline Cursor PutPieces(std::string& out, Cursor c, const char* piece, size_t n,
                                               const char* with, size_t r) {
  if (c.used + n + r + 2 * kRunStore > c.room) {  // near the end of the room
    c = Put(out, c, piece, n, kRunStore);
    return Put(out, c, with, r, kRunStore);
  }
  std::memcpy(c.to + c.used, piece, kRunStore);
  if (n > kRunStore) std::memcpy(c.to + c.used, piece, n);
  c.used += n;
  std::memcpy(c.to + c.used, with, kRunStore);
  if (r > kRunStore) std::memcpy(c.to + c.used, with, r);
  c.used += r;
  return c;
}

// The bits of the places `skip` and on of a 64-place block.
uint64_t Above(size_t skip) { return skip >= kSpan ? 0 : ~uint64_t{0} << skip; }

// Matches in a stretch with more failed candidates than this (plus an eighth of the bytes passed) are
// searched for with FindBytes instead: a text where the first and last bytes stand everywhere costs a
// search, not a compare at every place.
constexpr size_t kFreeMisses = 16;

// Each 64 places are tested for the first and last bytes at once; each candidate by two words (the
// pattern's first and last sizeof(Word) bytes, which cover it). The last places, too few for a block, are
// tried one by one by the same two words.
template <typename Word>
void ReplaceWords(std::string_view text, std::string_view pattern, std::string_view replacement,
                  std::string& out) {
  const char* const t = text.data();
  const size_t n = text.size(), m = pattern.size(), d = m - 1, r = replacement.size();
  const Word head = LoadWord<Word>(pattern.data()), tail = LoadWord<Word>(pattern.data() + m - sizeof(Word));
  char padded[kRunStore] = {};
  std::memcpy(padded, replacement.data(), std::min(r, kRunStore));
  const char* const with = r <= kRunStore ? padded : replacement.data();
  if (out.size() < n) out.resize(n);  // room for a result no longer than the text
  Cursor c{out.data(), 0, out.size()};
  platform::QuitPoll quit;
  bool stopped = false;
  size_t done = 0, misses = 0, b = 0;
  const auto match = [&](size_t p) __attribute__((always_inline)) {
    c = Put(out, c, t + done, p - done, n - done);
    c = Put(out, c, with, r, r <= kRunStore ? kRunStore : r);
    done = p + m, misses = 0;
  };
  // In the blocks, a piece between matches of up to kRunStore bytes always has kRunStore bytes to read.
  while (!stopped && b + d + kSpan + kRunStore <= n) {
    if ((stopped = quit.Stopped(b))) break;
    uint64_t bits = BytePairBits(t + b, pattern[0], pattern[d], d) & Above(done > b ? done - b : 0);
    size_t next = b + kSpan;
    for (; bits; bits &= bits - 1) {  // a place inside the last match is passed over
      const size_t p = b + size_t(__builtin_ctzll(bits));
      if (p < done) continue;
      if (LoadWord<Word>(t + p) == head && LoadWord<Word>(t + p + m - sizeof(Word)) == tail) {
        c = PutPieces(out, c, t + done, p - done, with, r);
        done = p + m, misses = 0;
      } else if (++misses > kFreeMisses + (p - done) / 8) {
        const size_t at = FindBytes(text, pattern, p + 1, &stopped);
        if (at != std::string_view::npos) match(at);
        next = at == std::string_view::npos ? n : done;
        break;
      }
    }
    b = next;
  }
  for (size_t p = std::max(b, done); !stopped && p + m <= n; ++p) {
    if (LoadWord<Word>(t + p) == head && LoadWord<Word>(t + p + m - sizeof(Word)) == tail)
      match(p), p = done - 1;
  }
  c = Put(out, c, t + done, n - done, n - done);
  out.resize(c.used);
}

}  // namespace

void ReplaceWordPattern(std::string_view text, std::string_view pattern, std::string_view replacement,
                        std::string& out) {
  // Two words of the pattern's size or more, up to twice it, cover the pattern.
  if (pattern.size() < 2) {
    ReplaceWords<uint8_t>(text, pattern, replacement, out);
  } else if (pattern.size() < 4) {
    ReplaceWords<uint16_t>(text, pattern, replacement, out);
  } else if (pattern.size() < 8) {
    ReplaceWords<uint32_t>(text, pattern, replacement, out);
  } else {
    ReplaceWords<uint64_t>(text, pattern, replacement, out);
  }
}
