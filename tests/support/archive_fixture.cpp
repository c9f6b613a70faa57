/*
 * Makes repeatable sample contents for archive tests and reads members back as strings. The
 * generators depend only on size and seed, so a test can produce the expected bytes again instead
 * of storing them.
 */
#include "support/archive_fixture.h"

#include "files/archive_reader.h"
#include "files/archive_stream.h"

namespace test {

std::string ReadArchiveMember(PackedArchive& archive, const std::string& path) {
  PackedArchiveStream s;
  if (OpenArchiveStream(s, archive, path, false) != 0) return "<missing>";
  std::string out(size_t(s.record.dataSize), '\0');
  // An empty member skips the read and comes back as "", which differs from both markers.
  if (!out.empty() && ReadArchiveStream(s, out.data(), out.size()) != int64_t(out.size())) return "<damaged>";
  CloseArchiveStream(s);
  return out;
}

std::string SampleData(size_t size, uint32_t seed) {
  static const char* words[] = {"map ",     "event ", "picture ", "sound ",
                                "\x95\x5C", "data\n", "0123 ",    "\xFF\x00"};
  std::string out;
  uint32_t x = seed * 2654435761u + 1;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    out += words[(x >> 16) % 8];
    // On about one step in five a pseudo-random byte breaks up the words, so the data is not pure
    // repetition.
    if ((x >> 8) % 5 == 0) out += char(x >> 24);
  }
  // The last word may overshoot: for size 10, "picture " and "event " make 14 bytes, which are cut
  // to 10.
  out.resize(size);
  return out;
}

std::string NoiseData(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  // The 1 keeps seed 0 usable: a state of zero would stay zero through the shifts and xors below,
  // and every byte would be 0.
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (char& c : out) {
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    c = char((x * 0x2545F4914F6CDD1Dull) >> 56);
  }
  return out;
}

// Each file with contents has its own seed, so a reader that returns another member's bytes is
// noticed.
std::vector<ArchivePackFile> SampleArchiveFiles() {
  using C = ArchiveCoding;
  return {
      {"BasicData/Zere.dat", SampleData(3000, 1), C::kPlain, 132000000000000000ull, 132000000010000000ull},
      {"BasicData/CommonEvent.dat", SampleData(5000, 2), C::kLz},
      {"BasicData/DataBase.project", SampleData(7000, 3), C::kHuffman},
      {"BasicData/TileSetData.dat", SampleData(9000, 4), C::kBoth},
      {"MapData/Map001.mps", SampleData(12000, 5), C::kHuffman},
      {"MapData/Map002.mps", SampleData(16000, 6), C::kBoth},
      {"Picture/Face/A.PNG", SampleData(100, 7), C::kPlain},
      {"Picture/Face/A.B.PNG", SampleData(101, 8), C::kLz},
      {"Picture/Face/deep/er/still/x.txt", SampleData(10, 9), C::kBoth},
      {"\x95\x5C/\x83\x5C\x83\x74\x83\x67.txt", SampleData(500, 10), C::kHuffman},
      {"Empty.txt", "", C::kBoth},
      {"EmptyFolder/", ""},
      {"top.bin", SampleData(1, 11), C::kPlain},
  };
}

}  // namespace test
