#pragma once
// The cells of a type's entries. Every entry holds the same numbers of integer and string cells: the
// integers of all entries sit in one array and the texts in another, entry by entry, so a type of any size
// takes two allocations (texts of up to 15 bytes live inside their string).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/cell_allocator.h"

class DatabaseEntries {
 public:
  DatabaseEntries() = default;
  // `count` entries of `intCount` zeros and `stringCount` empty texts.
  DatabaseEntries(size_t count, int32_t intCount, int32_t stringCount);
  // The same with the integer cells left unset, for a reader that writes every entry in order (and zeroes
  // the entries it cannot read).
  static DatabaseEntries ForReading(size_t count, int32_t intCount, int32_t stringCount);

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  int32_t IntCount() const { return intCount_; }
  int32_t StringCount() const { return stringCount_; }

  // The cells of one entry; `entry` < size(), `cell` below the entry's count of that kind.
  int32_t* Ints(size_t entry) { return ints_.data() + entry * size_t(intCount_); }
  const int32_t* Ints(size_t entry) const { return ints_.data() + entry * size_t(intCount_); }
  std::string* Strings(size_t entry) { return strings_.data() + entry * size_t(stringCount_); }
  const std::string* Strings(size_t entry) const { return strings_.data() + entry * size_t(stringCount_); }
  // A cell, or null when the entry holds fewer cells of that kind.
  int32_t* IntCell(size_t entry, int32_t cell);
  std::string* StringCell(size_t entry, int32_t cell);

  // Copies of one entry's cells (fixtures and checks).
  std::vector<int32_t> IntsOf(size_t entry) const;
  std::vector<std::string> StringsOf(size_t entry) const;
  // Set one entry's cells from a list; cells the list lacks become 0 or empty, extra values are dropped.
  void SetInts(size_t entry, const std::vector<int32_t>& values);
  void SetStrings(size_t entry, const std::vector<std::string>& texts);

  // Keeps the first `count` entries; new entries hold zeros and empty texts.
  void Resize(size_t count);
  // Inserts `count` entries of zeros and empty texts before `position` (at most size()).
  void Insert(size_t position, size_t count);
  // Removes `count` entries from `position` on (both within size()); later entries move down in order.
  void Erase(size_t position, size_t count);
  // Sets one entry's cells to zeros and empty texts.
  void Clear(size_t entry);
  // Sets the integer cells of entries [first, size()) to zeros.
  void ZeroIntsFrom(size_t first);
  // Lays every entry out with new cell counts. New integer cell k takes old cell intFrom[k] when that is
  // a cell of the entry, else intDefault[k]; new string cell k takes old cell stringFrom[k], else "".
  void Reshape(const std::vector<int32_t>& intFrom, const std::vector<int32_t>& intDefault,
               const std::vector<int32_t>& stringFrom);

 private:
  size_t count_ = 0;
  int32_t intCount_ = 0;
  int32_t stringCount_ = 0;
  struct Unset {};
  DatabaseEntries(size_t count, int32_t intCount, int32_t stringCount, Unset);

  std::vector<int32_t, CellAllocator<int32_t>> ints_;
  std::vector<std::string, CellAllocator<std::string>> strings_;
};
