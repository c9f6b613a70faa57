/*
 * Keeps the cells in two flat arrays, where cell c of entry e sits at e * cells per entry + c. The
 * entry count is stored on its own because an array is empty when its kind has no cells.
 * Operations that add or remove entries must therefore change both arrays and count_ together.
 */
#include "data/database_entries.h"

#include <algorithm>
#include <utility>

DatabaseEntries::DatabaseEntries(size_t count, int32_t intCount, int32_t stringCount)
    : count_(count),
      intCount_(intCount),
      stringCount_(stringCount),
      ints_(count * size_t(intCount), 0),
      strings_(count * size_t(stringCount)) {}

DatabaseEntries::DatabaseEntries(size_t count, int32_t intCount, int32_t stringCount, Unset)
    : count_(count),
      intCount_(intCount),
      stringCount_(stringCount),
      ints_(count * size_t(intCount)),
      strings_(count * size_t(stringCount)) {}

DatabaseEntries DatabaseEntries::ForReading(size_t count, int32_t intCount, int32_t stringCount) {
  return DatabaseEntries(count, intCount, stringCount, Unset{});
}

int32_t* DatabaseEntries::IntCell(size_t entry, int32_t cell) {
  // Unlike Ints, this checks both indexes, so Reshape can pass -1 or a cell past the old width and
  // get null.
  if (entry >= count_ || cell < 0 || cell >= intCount_) return nullptr;
  return Ints(entry) + cell;
}

std::string* DatabaseEntries::StringCell(size_t entry, int32_t cell) {
  if (entry >= count_ || cell < 0 || cell >= stringCount_) return nullptr;
  return Strings(entry) + cell;
}

std::vector<int32_t> DatabaseEntries::IntsOf(size_t entry) const {
  return std::vector<int32_t>(Ints(entry), Ints(entry) + intCount_);
}

std::vector<std::string> DatabaseEntries::StringsOf(size_t entry) const {
  return std::vector<std::string>(Strings(entry), Strings(entry) + stringCount_);
}

void DatabaseEntries::SetInts(size_t entry, const std::vector<int32_t>& values) {
  for (int32_t k = 0; k < intCount_; ++k) Ints(entry)[k] = size_t(k) < values.size() ? values[size_t(k)] : 0;
}

void DatabaseEntries::SetStrings(size_t entry, const std::vector<std::string>& texts) {
  for (int32_t k = 0; k < stringCount_; ++k) {
    Strings(entry)[k] = size_t(k) < texts.size() ? texts[size_t(k)] : std::string();
  }
}

void DatabaseEntries::Resize(size_t count) {
  count_ = count;
  ints_.resize(count * size_t(intCount_), 0);
  strings_.resize(count * size_t(stringCount_));
}

void DatabaseEntries::Insert(size_t position, size_t count) {
  // With 4 integer cells per entry, Insert(2, 3) puts 12 zeros before index 8.
  ints_.insert(ints_.begin() + ptrdiff_t(position * size_t(intCount_)), count * size_t(intCount_), 0);
  strings_.insert(strings_.begin() + ptrdiff_t(position * size_t(stringCount_)), count * size_t(stringCount_),
                  std::string());
  count_ += count;
}

void DatabaseEntries::Erase(size_t position, size_t count) {
  // One lambda serves both arrays, with the cells per entry as the scale: at 4 per entry, Erase(2,
  // 3) removes indexes 8 to 19.
  const auto cut = [&](auto& cells, size_t per) {
    cells.erase(cells.begin() + ptrdiff_t(position * per),
                cells.begin() + ptrdiff_t((position + count) * per));
  };
  cut(ints_, size_t(intCount_));
  cut(strings_, size_t(stringCount_));
  count_ -= count;
}

void DatabaseEntries::Clear(size_t entry) {
  std::fill(Ints(entry), Ints(entry) + intCount_, 0);
  std::fill(Strings(entry), Strings(entry) + stringCount_, std::string());
}

void DatabaseEntries::ZeroIntsFrom(size_t first) {
  // The test matters because DatabaseType::Read passes one past the last entry read, which is
  // size() + 1 after a complete read.
  if (first < count_) std::fill(Ints(first), Ints(count_), 0);
}

void DatabaseEntries::Reshape(const std::vector<int32_t>& intFrom, const std::vector<int32_t>& intDefault,
                              const std::vector<int32_t>& stringFrom) {
  // The new layout is built aside because old cells are still being looked up. With intFrom {1,
  // -1} and intDefault {0, 7}, an entry {4, 5} becomes {5, 7}. intDefault needs a value at each
  // position whose old cell may be missing.
  DatabaseEntries shaped(count_, int32_t(intFrom.size()), int32_t(stringFrom.size()));
  for (size_t e = 0; e < count_; ++e) {
    for (size_t k = 0; k < intFrom.size(); ++k) {
      const int32_t* old = IntCell(e, intFrom[k]);
      shaped.Ints(e)[k] = old ? *old : intDefault[k];
    }
    for (size_t k = 0; k < stringFrom.size(); ++k) {
      // The text is moved, not copied, so an old string cell should appear only once in
      // stringFrom.
      if (std::string* old = StringCell(e, stringFrom[k])) shaped.Strings(e)[k] = std::move(*old);
    }
  }
  *this = std::move(shaped);
}
