#include "text/token_text.h"

#include <algorithm>

std::string TokenText::Copy(size_t from, size_t count) const {
  std::string out;
  for (size_t i = from; i < Size() && i - from < count; ++i) out += At(i);
  return out;
}

size_t ReversedTokenText::FindClose() {
  const std::string_view searched = std::string_view(reversed_).substr(closeFreeTail_);
  const size_t found = searched.rfind(']');
  if (found == std::string_view::npos) {
    closeFreeTail_ = reversed_.size();
    return npos;
  }
  return reversed_.size() - 1 - (closeFreeTail_ + found);
}

void ReversedTokenText::Replace(size_t count, std::string_view replacement) {
  reversed_.resize(reversed_.size() - std::min(count, reversed_.size()));
  closeFreeTail_ = std::min(closeFreeTail_, reversed_.size());
  reversed_.append(replacement.rbegin(), replacement.rend());
}

std::string ReversedTokenText::Take() {
  std::string out(reversed_.rbegin(), reversed_.rend());
  reversed_.clear();
  closeFreeTail_ = 0;
  return out;
}
