/*
 * Builds a sorted array with unique names, the order that the binary search in Find depends on.
 */
#include "data/name_map.h"

#include <algorithm>

void NameMap::Assign(std::vector<Entry> entries) {
  entries_ = std::move(entries);
  // The stable sort keeps equal names in input order, so unique leaves the first.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.first < b.first; });
  const auto last = std::unique(entries_.begin(), entries_.end(),
                                [](const Entry& a, const Entry& b) { return a.first == b.first; });
  entries_.erase(last, entries_.end());
}

std::optional<int32_t> NameMap::Find(std::string_view name) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                   [](const Entry& e, std::string_view n) { return e.first < n; });
  // lower_bound may stop at a later name, so equality is checked.
  if (it == entries_.end() || it->first != name) return std::nullopt;
  return it->second;
}
