/*
 * Edits a text from its end towards its start without moving the part already done. Replace trims
 * or drops segments at the back of the list, which is the front of the text, and then pushes the
 * new piece; PrependSource pushes untouched source before it. Reads walk the list backwards, and
 * Join copies the pieces out in reading order.
 */
#include "text/token_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

std::string TokenText::Copy(size_t from, size_t count) const {
  std::string out;
  for (size_t i = from; i < Size() && i - from < count; ++i) out += At(i);
  return out;
}

SegmentedTokenText::SegmentedTokenText(std::string_view source, size_t tokens) : source_(source) {
  segments_.reserve(2 * tokens + 1);
}

char SegmentedTokenText::At(size_t offset) const {
  for (size_t i = segments_.size(); i-- > 0;) {
    if (offset < segments_[i].size) return Data(segments_[i])[offset];
    offset -= segments_[i].size;
  }
  return 0;
}

size_t SegmentedTokenText::FindClose() {
  size_t offset = 0;
  for (size_t i = segments_.size(); i-- > closeFreeSegments_;) {
    const Segment& segment = segments_[i];
    if (const void* found = std::memchr(Data(segment), ']', segment.size)) {
      return offset + size_t(static_cast<const char*>(found) - Data(segment));
    }
    offset += segment.size;
  }
  // Nothing was found, so later searches stop at this mark and scan only segments pushed since.
  closeFreeSegments_ = segments_.size();
  return npos;
}

void SegmentedTokenText::Replace(size_t count, std::string replacement) {
  while (count > 0 && !segments_.empty()) {
    Segment& front = segments_.back();
    const size_t taken = std::min(count, front.size);
    front.begin += taken;
    front.size -= taken;
    size_ -= taken;
    count -= taken;
    if (front.size == 0) segments_.pop_back();
  }
  // Popping may leave the mark past the list's end; unless lowered, it would hide a "]" in the
  // next segment pushed.
  closeFreeSegments_ = std::min(closeFreeSegments_, segments_.size());
  if (replacement.empty()) return;
  // Pushed before the append, while replacements_.size() is still the offset where the new text
  // will start.
  Push({true, replacements_.size(), replacement.size()});
  if (replacements_.empty()) {
    replacements_ = std::move(replacement);
  } else {
    replacements_ += replacement;
  }
}

void SegmentedTokenText::PrependSource(size_t begin, size_t count) {
  if (count > 0) Push({false, begin, count});
}

void SegmentedTokenText::Push(Segment segment) {
  segments_.push_back(segment);
  size_ += segment.size;
}

std::string SegmentedTokenText::Join() && {
  // The size test matters: a lone segment may be a trimmed rest of replacements_, which has to be
  // copied out.
  if (segments_.size() == 1 && segments_[0].replacement && segments_[0].size == replacements_.size()) {
    return std::move(replacements_);
  }
  std::string out;
  out.reserve(size_);
  for (size_t i = segments_.size(); i-- > 0;) out.append(Data(segments_[i]), segments_[i].size);
  return out;
}
