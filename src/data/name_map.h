#pragma once
// A map from names to numbers kept as one sorted array: built once from (name, number) pairs, then looked up
// by binary search. One allocation per map instead of one per name, so building and dropping large maps
// again and again neither scatters the heap nor slows down.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class NameMap {
 public:
  using Entry = std::pair<std::string, int32_t>;

  // Replaces the map by `entries`; where a name occurs more than once the first occurrence wins.
  void Assign(std::vector<Entry> entries);
  void clear() { entries_.clear(); }

  std::optional<int32_t> Find(std::string_view name) const;
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // In name order; the numbers may be changed in place.
  std::vector<Entry>::iterator begin() { return entries_.begin(); }
  std::vector<Entry>::iterator end() { return entries_.end(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};
