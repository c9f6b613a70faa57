#include "text/edit_compiled_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/quit_poll.h"
#include "text/byte_scan.h"
#include "text/compiled_sequence.h"
#include "text/control_codes.h"
#include "text/find_in_compiled_text.h"
#include "text/pattern_places.h"
#include "text/replace_word_pattern.h"
#include "text/run_store.h"

namespace {

// A pattern searched as plain bytes. What is kept holds no match, so after a removal the first match either
// starts in its last m - 1 bytes and reaches into the rest (looked for in those bytes and the rest's first
// m - 1), or lies in the rest (looked for from there on): the same match a new search from the start finds.
// Each look takes time linear in what it reads, and each byte of the rest is read once, each removal adding
// about 2m bytes read: time linear in the text.
// `places` has found the first match, at `first`.
void RemovePlainBytes(std::string_view text, std::string_view pattern, PatternPlaces& places, size_t first,
                      std::string& kept) {
  const size_t m = pattern.size();
  std::string joint;
  kept.assign(text.substr(0, first));
  kept.reserve(text.size());
  size_t rest = first + m;
  bool joined = true;  // the kept text's end meets the rest where a match was taken out
  for (;;) {
    if (joined) {
      const size_t tail = std::min(kept.size(), m - 1);
      joint.assign(kept, kept.size() - tail, tail);
      joint.append(text.substr(rest, m - 1));
      const size_t at = FindBytes(joint, pattern, 0);  // a match here starts within the tail
      if (at != std::string_view::npos) {
        kept.resize(kept.size() - (tail - at));
        rest += m - (tail - at);
        continue;
      }
      joined = false;
    }
    const size_t at = places.Next(rest);  // none after a quit signal: the rest is kept
    if (at == PatternPlaces::npos) break;
    kept.append(text.substr(rest, at - rest));
    rest = at + m;
    joined = true;
  }
  kept.append(text.substr(rest));
}

// Bytes [pos, pos + count) of `text` written at `to`, which has room for kRunStore bytes more than it is
// given.
void CopyRun(char* to, std::string_view text, size_t pos, size_t count) {
  StoreRun(to, text.data() + pos, count, text.size() - pos, kRunStore);
}

// Whether a pattern is matched as plain bytes in `text`: a long one (or one that starts with 0x01), or any
// in a text without control sequences, where the stepping walk has none to step over (and a removal forms
// none: it leaves no 0x01 that was not there).
bool MatchedAsPlainBytes(std::string_view text, std::string_view pattern) {
  return !StepsOverSequences(pattern) || text.find(SEQUENCE_START) == std::string_view::npos;
}

// A pattern of up to kLongestWordPattern bytes matched as plain bytes, removed as removing the first match
// and searching again from the start would: the bytes are kept in order, and whenever the kept text ends
// with the pattern that match is taken off. What is kept holds no match, so a new one can only end at the
// byte just kept, and only where that is the pattern's last byte: the runs between those bytes are copied
// whole (a few bytes by one fixed store) and each such byte costs one compare of the kept end. Everything
// before `first`, the first match, is copied at once. One pass, the out buffer's room reused.
void RemoveShortPlain(std::string_view text, std::string_view pattern, size_t first, std::string& out) {
  const size_t n = text.size(), m = pattern.size();
  if (out.size() < n + kRunStore) out.resize(n + kRunStore);
  char* const o = out.data();
  std::memcpy(o, text.data(), first);
  size_t w = first, pos = first;
  EitherByteScanner ends(text, pattern.back(), pattern.back());
  platform::QuitPoll quit;
  while (pos < n && !quit.Stopped(pos)) {
    const size_t end = std::min(ends.Next(pos) + 1, n);  // through the next last byte, or to the text's end
    CopyRun(o + w, text, pos, end - pos);
    w += end - pos, pos = end;
    if (w < m || o[w - 1] != pattern.back()) continue;
    size_t k = 1;  // bytes of the kept end that are the pattern's, from its last
    while (k < m && o[w - 1 - k] == pattern[m - 1 - k]) ++k;
    if (k == m) w -= m;
  }
  std::memcpy(o + w, text.data() + pos, n - pos);  // after a quit signal the rest is kept as it is
  out.resize(w + n - pos);
}

// The result of a replace written through a cursor: a piece of a few bytes is copied without a call (never
// past its own end), into room that doubles when it runs short; Finish cuts the string to what was written.
class ResultWriter {
 public:
  // The room `out` has is used as it is (a buffer of the text's size is not cleared again).
  ResultWriter(std::string& out, size_t expected) : out_(out) {
    if (out_.size() < expected) out_.resize(expected);
  }
  void Put(std::string_view piece) {
    const size_t n = piece.size();
    if (used_ + n > out_.size()) out_.resize(2 * (used_ + n));
    char* to = out_.data() + used_;
    used_ += n;
    if (n > 16) {
      std::memcpy(to, piece.data(), n);
    } else if (n >= 8) {  // two overlapping words
      CopyWord<uint64_t>(to, piece.data()), CopyWord<uint64_t>(to + n - 8, piece.data() + n - 8);
    } else if (n >= 4) {
      CopyWord<uint32_t>(to, piece.data()), CopyWord<uint32_t>(to + n - 4, piece.data() + n - 4);
    } else if (n > 0) {
      to[0] = piece[0], to[n / 2] = piece[n / 2], to[n - 1] = piece[n - 1];
    }
  }
  void Finish() { out_.resize(used_); }

 private:
  template <typename Word>
  static void CopyWord(char* to, const char* from) {
    Word w;
    std::memcpy(&w, from, sizeof w);
    std::memcpy(to, &w, sizeof w);
  }
  std::string& out_;
  size_t used_ = 0;
};

// A pattern of one byte (not 0x01) replaced by one byte: every such byte outside sequences changes and the
// text keeps its length, so it is copied sixteen bytes at a time from one sequence to the next: one pass.
void ReplaceByteOutsideSequences(std::string_view text, char pattern, char replacement, std::string& out) {
  if (out.size() < text.size()) out.resize(text.size());
  platform::QuitPoll quit;
  size_t p = 0;
  while (p < text.size()) {
    if (quit.Stopped(p)) {  // the rest is kept as it is
      std::memcpy(out.data() + p, text.data() + p, text.size() - p);
      break;
    }
    const size_t window = std::min(text.size(), p + platform::kQuitPollStride);
    p += CopyReplacingByteUntil(text.substr(p, window - p), out.data() + p, pattern, replacement,
                                SEQUENCE_START);
    if (p == window) continue;
    const size_t n = std::max<size_t>(SequenceLengthAt(text, p), 1);
    std::memcpy(out.data() + p, text.data() + p, n);
    p += n;
  }
  out.resize(text.size());
}

// The insides of the sequences the walk stepped over in what is kept, [start, end) each, in order: the walk
// never stood there.
class SteppedOver {
 public:
  void Add(size_t start, size_t end) { spans_.push_back({start, end}); }
  // What is kept was cut at `size`, a place the walk stood on.
  void Cut(size_t size) {
    while (!spans_.empty() && spans_.back().start >= size) spans_.pop_back();
  }
  bool Inside(size_t place) const {
    for (auto span = spans_.rbegin(); span != spans_.rend(); ++span) {
      if (span->start <= place) return place < span->end;
    }
    return false;
  }

 private:
  struct Span {
    size_t start, end;
  };
  std::vector<Span> spans_;
};

void RemoveSteppingOverSequences(std::string& text, std::string_view pattern, std::string& kept) {
  const size_t n = text.size(), m = pattern.size();
  const size_t back = std::max<size_t>(m - 1, 1);
  if (kept.size() < n + kRunStore) kept.resize(n + kRunStore);
  char* const out = kept.data();
  size_t used = 0, i = 0;
  SteppedOver steppedOver;
  SteppingStops stops(text, pattern);
  // Bytes written back before the walk's place (below this) are walked one by one: the stops found before
  // were found in the bytes that stood there then.
  size_t writtenBelow = 0;
  platform::QuitPoll quit;
  const auto keep = [&](size_t count) {  // text[i, i + count) kept
    CopyRun(out + used, text, i, count);
    used += count, i += count;
  };
  while (i + m <= n && !quit.Stopped(i)) {  // after a quit signal the rest is kept
    // Bytes that start neither a sequence nor the pattern are passed (and kept) together.
    keep(i < writtenBelow ? 0 : std::min(stops.Next(i), n) - i);
    if (i + m > n) break;
    const std::string_view rest = std::string_view(text).substr(i);
    const size_t sequence = SequenceLengthAt(rest, 0);
    if (sequence == 0 && rest.compare(0, m, pattern) == 0) {
      i += m;
      // From the first of them where the walk stood on a byte that may start a sequence or a match: a byte
      // that can do neither is walked again as before.
      size_t from = used - std::min(back, used);
      while (from < used &&
             (steppedOver.Inside(from) || (out[from] != SEQUENCE_START && out[from] != pattern[0])))
        ++from;
      const size_t again = used - from;
      std::memcpy(text.data() + i - again, out + from, again);
      writtenBelow = std::max(writtenBelow, i);
      i -= again, used = from;
      steppedOver.Cut(used);
      continue;
    }
    if (sequence == 0 && rest[0] == pattern[0]) stops.Missed(i);
    const size_t step = std::max<size_t>(sequence, 1);
    if (step > 1) steppedOver.Add(used + 1, used + step);
    keep(step);
  }
  keep(n - i);
  kept.resize(used);
}

}  // namespace

// A pattern searched as plain bytes (any in a text without sequences) goes to RemoveShortPlain, or to
// RemovePlainBytes when it is longer than 16 bytes. A short one steps over sequences: the removal walks the
// text once as the search from the start would, moving what it passes into `kept`. After a removal only the
// last positions before it can change: a match there may now reach into what follows, and the byte before it
// may now start a sequence. Those few bytes go back in front of the rest and are walked again; everything
// before them is walked exactly as a new search from the start would walk it, so the result is that of
// restarting from 0 after every removal.
std::string RemoveFromCompiledText(std::string text, std::string_view pattern) {
  std::string kept;
  if (!RemoveFromCompiledText(std::string_view(text), pattern, kept, text)) kept.assign(text);
  return kept;
}

bool RemoveFromCompiledText(std::string_view text, std::string_view pattern, std::string& out,
                            std::string& copy) {
  PatternPlaces places(text, pattern);  // none after a quit signal: the text stays as it is
  const size_t first = places.Next(0);
  if (first == PatternPlaces::npos) return false;
  if (pattern.size() <= kLongestWordPattern && MatchedAsPlainBytes(text, pattern)) {
    RemoveShortPlain(text, pattern, first, out);
    return true;
  }
  if (!StepsOverSequences(pattern)) {
    RemovePlainBytes(text, pattern, places, first, out);
    return true;
  }
  if (copy.data() != text.data()) copy.assign(text);
  RemoveSteppingOverSequences(copy, pattern, out);
  return true;
}

std::string ReplaceInCompiledText(std::string_view text, std::string_view pattern,
                                  std::string_view replacement) {
  std::string out;
  ReplaceInCompiledText(text, pattern, replacement, out);
  return out;
}

// The search after a replacement sees the same bytes, and the same distance to the end, as it would in the
// text before it, so one walk over the original text finds every match.
void ReplaceInCompiledText(std::string_view text, std::string_view pattern, std::string_view replacement,
                           std::string& out) {
  if (pattern.size() == 1 && replacement.size() == 1 && StepsOverSequences(pattern)) {
    ReplaceByteOutsideSequences(text, pattern[0], replacement[0], out);
    return;
  }
  if (!pattern.empty() && pattern.size() <= kLongestWordPattern && MatchedAsPlainBytes(text, pattern)) {
    ReplaceWordPattern(text, pattern, replacement, out);
    return;
  }
  ResultWriter writer(out, text.size());
  PatternPlaces places(text, pattern);  // a quit signal keeps the rest as it is
  size_t done = 0;
  for (size_t at = places.Next(0); at != PatternPlaces::npos; at = places.Next(done)) {
    writer.Put(text.substr(done, at - done));
    writer.Put(replacement);
    done = at + pattern.size();
  }
  writer.Put(text.substr(done));
  writer.Finish();
}
