#pragma once
// Whole files read and written at a path, for the writers that put files into a game folder. Only the
// system's own calls are used: a refused allocation reaches the caller as std::bad_alloc, never inside a call
// that may not throw (which would end the program at once).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// Replaces the file at `path` with `bytes`, creating its folders; throws std::runtime_error when it cannot.
void WriteWholeFile(const std::string& path, std::string_view bytes);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The bytes of the plain file at `path`; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The permission bits of a new file: those the process's umask leaves of 0666.
unsigned NewFileMode();

// Throws for a failed system call: std::bad_alloc when the system had no memory for it (ENOMEM), otherwise
// std::runtime_error "<what> <path>: <reason>" (without the reason when `error` is 0).
[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, int error);

}  // namespace test
