#pragma once
// Writing a whole file at a path, its folders created, for the writers that put files into a game folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// Replaces the file at `path` with `bytes`, creating its folders; throws std::runtime_error when it cannot.
void WriteWholeFile(const std::string& path, std::string_view bytes);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace test
