#pragma once
// Positioned whole reads from a file descriptor, and whole-file loads.

#include <cstddef>
#include <cstdint>
#include <string>

// Reads exactly `length` bytes at `offset`; false on an error or a short file.
bool ReadFileAt(int fd, uint64_t offset, void* buffer, size_t length);
// Opens `path` read-only; -1 on failure. `size` receives the file's size.
int OpenForReading(const std::string& path, uint64_t& size);
