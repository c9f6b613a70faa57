#pragma once
// Sample contents for archive tests: files of every coding in nested folders, and whole-archive readers.

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/archive_packer.h"

struct PackedArchive;

namespace test {

// Text-like data of `size` bytes that LZ and Huffman both shrink; `seed` varies it.
std::string SampleData(size_t size, uint32_t seed);

// Bytes of `size` with no repeats an LZ coder or a byte-wise Huffman coder could use; `seed` varies them.
std::string NoiseData(size_t size, uint32_t seed);

// Files of every coding (plain, LZ, Huffman, both), large ones for partial Huffman, an empty file, an empty
// folder and nested folders, with CP932 names whose trail byte is 0x5C.
std::vector<ArchivePackFile> SampleArchiveFiles();

// The bytes of the member `path` of an open archive, "<missing>" when it holds none, "<damaged>" when its
// data cannot be read whole.
std::string ReadArchiveMember(PackedArchive& archive, const std::string& path);

}  // namespace test
