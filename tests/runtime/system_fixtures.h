#pragma once
// Records and databases for the Zere_System tests: a record whose saved fields all differ from the
// defaults, and a system database with sound lists and transition images of chosen sizes.

#include <string>
#include <vector>

#include "data/database.h"
#include "state/zere_system.h"

namespace test {

// Every saved field set to a value of its own; strings get `text` with a field tag appended.
Zere_System DistinctSystemRecord(const std::string& text = "txt");

// Replaces gSystemDatabase while it lives. `entryCounts[t]` is the number of entries of type t + 1 (BGM,
// BGS, SE, ...); -1 leaves that type and every later one out. `transitionFiles` fill type 11, item 0.
class ScopedSystemDatabase {
 public:
  explicit ScopedSystemDatabase(const std::vector<int>& entryCounts,
                                const std::vector<std::string>& transitionFiles = {});
  ~ScopedSystemDatabase();
  ScopedSystemDatabase(const ScopedSystemDatabase&) = delete;
  ScopedSystemDatabase& operator=(const ScopedSystemDatabase&) = delete;

 private:
  Database saved_;
};

}  // namespace test
