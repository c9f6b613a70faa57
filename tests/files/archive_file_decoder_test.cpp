// Extraction's reading of coded files in bounded pieces: every coding comes out byte for byte whatever the
// piece size (piece edges inside LZ items, Huffman codes and the key's period), LZ copies reach back the
// farthest distance the format allows across the decoder's buffer edges, damaged data is refused by name as
// the runtime's whole decoding refuses it, and a 200 MB file is read in memory far below its size.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "authoring/archive_entries.h"
#include "authoring/archive_extraction.h"
#include "authoring/archive_huffman_encoder.h"
#include "authoring/archive_lz_encoder.h"
#include "authoring/archive_packer.h"
#include "authoring/temp_game_folder.h"
#include "files/archive_format.h"
#include "files/archive_reader.h"
#include "support/archive_fixture.h"
#include "support/peak_memory.h"

namespace {

using test::ArchiveCoding;

constexpr uint8_t kEscape = 0xF1;
constexpr uint32_t kFarthest = uint32_t(1) << 24;  // three distance bytes

// An LZ body and the data it decodes to, built item by item as the format defines them.
struct HandLz {
  std::vector<uint8_t> body;
  std::string data;

  void Literal(uint8_t b) {
    body.push_back(b);
    if (b == kEscape) body.push_back(b);
    data += char(b);
  }
  void Copy(uint32_t length, uint32_t distance) {
    const std::vector<uint8_t> item = test::ArchiveLzCopyItem(kEscape, length, distance);
    body.insert(body.end(), item.begin(), item.end());
    for (uint32_t i = 0; i < length; ++i) data += data[data.size() - distance];
  }
  std::vector<uint8_t> Stream() const { return test::ArchiveLzStream(uint32_t(data.size()), kEscape, body); }
};

// 40 MiB (more than twice the farthest distance, so the decoder's buffer of twice that distance moves its
// last 16 MiB to its front) from 256 KiB of noise: copies of every length at the farthest distance, one byte
// short of it, anywhere, and short overlapping ones, with a literal now and then; around the 32 MiB where the
// buffer moves, every copy reaches the farthest.
HandLz FarCopies() {
  HandLz lz;
  for (char c : test::NoiseData(256 << 10, 7)) lz.Literal(uint8_t(c));
  std::mt19937 random(11);
  while (lz.data.size() < (40u << 20)) {
    const uint32_t reach = uint32_t(std::min<size_t>(lz.data.size(), kFarthest));
    const uint32_t length = 4 + random() % 8192;
    const bool nearMove =
        lz.data.size() + (64u << 10) > (32u << 20) && lz.data.size() < (32u << 20) + (64u << 10);
    switch (nearMove ? 0 : random() % 5) {
      case 0:
        lz.Copy(length, reach);
        break;
      case 1:
        lz.Copy(length, reach - 1);
        break;
      case 2:
        lz.Copy(length, 1 + random() % reach);
        break;
      case 3:
        lz.Copy(length, 1 + random() % 20);
        break;
      default:
        lz.Literal(uint8_t(random()));
        break;
    }
  }
  return lz;
}

struct Stored {
  std::vector<uint8_t> bytes;
  uint64_t huffmanSize = ARCHIVE_NOT_CODED;
};

// `input` Huffman-coded whole, or at its two ends of K bytes with the middle stored after the stream.
Stored Code(const std::string& input, std::optional<size_t> ends = std::nullopt) {
  const std::string_view in = input;
  Stored s;
  s.bytes = !ends ? test::EncodeArchiveHuffman(in)
                  : test::EncodeArchiveHuffmanParts({in.substr(0, *ends), in.substr(in.size() - *ends)});
  s.huffmanSize = s.bytes.size();
  if (ends) s.bytes.insert(s.bytes.end(), input.begin() + long(*ends), input.end() - long(*ends));
  return s;
}

// The LZ stream `stream` stored as it is, or Huffman-coded as the archive's extent `kb` says.
Stored CodeLz(const std::vector<uint8_t>& stream, bool huffman, uint8_t kb) {
  if (!huffman) return {stream};
  const std::string input(stream.begin(), stream.end());
  return kb == ARCHIVE_HUFFMAN_WHOLE ? Code(input) : Code(input, kb * size_t(1024));
}

// An archive without a key holding one file, f.bin, whose stored bytes are `stored` as they are and whose
// record gives the sizes.
std::vector<uint8_t> HandCodedArchive(const Stored& stored, uint64_t dataSize, uint64_t lzSize,
                                      uint8_t huffmanKb) {
  test::ArchivePackOptions o;
  o.noKey = true;
  o.rawTable = true;
  o.huffmanKb = huffmanKb;
  std::vector<uint8_t> image =
      test::PackArchive({{"f.bin", std::string(stored.bytes.begin(), stored.bytes.end())}}, o);
  const ArchiveHeader h = ReadArchiveHeader(image.data());
  const ArchiveDirectoryRecord root =
      ReadArchiveDirectoryRecord(image.data() + h.tableStart + h.directoryTableOffset);
  uint8_t* at = image.data() + h.tableStart + h.fileTableOffset + root.firstEntryOffset;
  ArchiveFileRecord r = ReadArchiveFileRecord(at);
  r.dataSize = dataSize;
  r.lzSize = lzSize;
  r.huffmanSize = stored.huffmanSize;
  WriteArchiveFileRecord(r, at);
  return image;
}

struct Streamed {
  int result = 0;
  std::string data;
  size_t pieces = 0;
  std::string error;
};

// The file `name` read as extraction reads it, through a space of `piece`-byte pieces.
Streamed StreamEntry(PackedArchive& a, const std::string& name, size_t piece) {
  Streamed s;
  std::vector<authoring::ArchiveEntry> entries;
  if (authoring::ListArchiveEntries(a, entries, s.error) != 1) return s;
  for (const authoring::ArchiveEntry& e : entries) {
    if (e.shown != name) continue;
    authoring::ArchiveReadSpace space(piece);
    s.result = authoring::StreamArchiveEntry(
        a, e, space,
        [&](const char* bytes, size_t size) {
          s.data.append(bytes, size);
          ++s.pieces;
          return true;
        },
        s.error);
  }
  return s;
}

// Reads f.bin of the image through pieces of each size, and once whole as the runtime reads it.
void ExpectReadsExactly(std::vector<uint8_t>& image, const std::string& expected, const std::string& what) {
  PackedArchive a;
  ASSERT_EQ(OpenArchiveFromMemory(a, image.data(), image.size(), false, false, nullptr, "hand.tarv"), 0)
      << what;
  for (size_t piece : {size_t(5), size_t(65536 + 3)}) {
    const Streamed s = StreamEntry(a, "f.bin", piece);
    EXPECT_EQ(s.result, 1) << what << ", piece " << piece << ": " << s.error;
    EXPECT_TRUE(s.data == expected) << what << ", piece " << piece;
    EXPECT_EQ(s.pieces, (expected.size() + piece - 1) / piece) << what << ", piece " << piece;
  }
  EXPECT_TRUE(test::ReadArchiveMember(a, "f.bin") == expected) << what << " read whole";
  DisposeArchive(a);
}

TEST(ArchiveFileDecoder, FarCopiesComeOutExactlyInEveryCodingAndPieceSize) {
  const HandLz lz = FarCopies();
  const std::vector<uint8_t> stream = lz.Stream();
  struct Case {
    const char* what;
    bool huffman;
    uint8_t kb;
  } cases[] = {
      {"LZ", false, 255}, {"both, Huffman whole", true, 255}, {"both, Huffman at the ends", true, 1}};
  for (const Case& c : cases) {
    std::vector<uint8_t> image =
        HandCodedArchive(CodeLz(stream, c.huffman, c.kb), lz.data.size(), stream.size(), c.kb);
    ExpectReadsExactly(image, lz.data, c.what);
  }
}

TEST(ArchiveFileDecoder, HuffmanCodedFilesComeOutExactlyWholeAndAtTheEnds) {
  const std::string data = test::SampleData(3 << 20, 5) + test::NoiseData(100000, 6);
  for (uint8_t kb : {uint8_t(255), uint8_t(1), uint8_t(0)}) {
    std::vector<uint8_t> image = HandCodedArchive(kb == 255 ? Code(data) : Code(data, kb * size_t(1024)),
                                                  data.size(), ARCHIVE_NOT_CODED, kb);
    ExpectReadsExactly(image, data, "Huffman, extent " + std::to_string(kb));
  }
}

// The packer's own archives, with a key: the stored bytes are deciphered by their position whatever piece
// they are read in.
TEST(ArchiveFileDecoder, PackedFilesOfEveryCodingComeOutExactlyInSmallPieces) {
  const std::string data = test::SampleData(600 * 1024, 41) + test::NoiseData(5000, 42);
  const ArchiveCoding codings[] = {ArchiveCoding::kLz, ArchiveCoding::kHuffman, ArchiveCoding::kBoth};
  for (uint8_t kb : {uint8_t(255), uint8_t(1)}) {
    std::vector<test::ArchivePackFile> files;
    for (ArchiveCoding coding : codings)
      files.push_back({"C" + std::to_string(int(coding)) + ".bin", data, coding});
    test::ArchivePackOptions o;
    o.huffmanKb = kb;
    o.keyString = "piece";
    std::vector<uint8_t> image = test::PackArchive(files, o);
    PackedArchive a;
    const std::string key = "piece";
    ASSERT_EQ(OpenArchiveFromMemory(a, image.data(), image.size(), false, false, &key, "packed.tarv"), 0);
    for (const test::ArchivePackFile& f : files) {
      for (size_t piece : {size_t(1000 + 3), size_t(1) << 20}) {
        const Streamed s = StreamEntry(a, f.path, piece);
        EXPECT_EQ(s.result, 1) << f.path << ": " << s.error;
        EXPECT_TRUE(s.data == data) << f.path << ", extent " << int(kb) << ", piece " << piece;
      }
    }
    DisposeArchive(a);
  }
}

// Damaged streams are refused by name, as the runtime's whole decoding refuses them, and an extraction that
// meets one removes the folder it made.
TEST(ArchiveFileDecoder, DamagedCodedDataIsRefusedByName) {
  HandLz shortBody, pastEnd, beforeStart;
  for (char c : std::string("abcdefghij")) shortBody.Literal(uint8_t(c)), pastEnd.Literal(uint8_t(c));
  beforeStart.Literal('a');
  const std::vector<uint8_t> farCopy = test::ArchiveLzCopyItem(kEscape, 9, 2);
  beforeStart.body.insert(beforeStart.body.end(), farCopy.begin(), farCopy.end());
  const std::string text = test::SampleData(5000, 9);
  Stored cutHuffman = Code(text);
  cutHuffman.bytes.resize(cutHuffman.bytes.size() / 2);
  cutHuffman.huffmanSize = cutHuffman.bytes.size();
  const auto lzStored = [](const std::vector<uint8_t>& s) { return Stored{s}; };
  const auto streamOf = [](const HandLz& lz, uint32_t d) {
    return test::ArchiveLzStream(d, kEscape, lz.body);
  };
  struct Case {
    const char* what;
    Stored stored;
    uint64_t dataSize;
    bool lz;
  } cases[] = {
      {"LZ body ending short of D", lzStored(streamOf(shortBody, 100)), 100, true},
      {"LZ item past D", lzStored(streamOf(pastEnd, 9)), 9, true},
      {"LZ copy before the start", lzStored(streamOf(beforeStart, 10)), 10, true},
      {"LZ head's D other than the record's", lzStored(streamOf(shortBody, 10)), 11, true},
      {"Huffman codes running out", cutHuffman, text.size(), false},
      {"Huffman head's D other than the record's", Code(text), text.size() + 1, false},
  };
  test::TempGameFolder folder;
  for (const Case& c : cases) {
    std::vector<uint8_t> image =
        HandCodedArchive(c.stored, c.dataSize, c.lz ? c.stored.bytes.size() : ARCHIVE_NOT_CODED, 255);
    const std::string path = folder.WriteFile("damaged.tarv", image);
    PackedArchive a;
    ASSERT_EQ(OpenArchiveOnFile(a, path, nullptr), 0) << c.what;
    for (size_t piece : {size_t(5), size_t(1) << 20}) {
      const Streamed s = StreamEntry(a, "f.bin", piece);
      EXPECT_EQ(s.result, 0) << c.what;
      EXPECT_EQ(s.error, "damaged data in f.bin") << c.what;
    }
    EXPECT_EQ(test::ReadArchiveMember(a, "f.bin"), "<damaged>") << c.what;
    std::vector<authoring::ArchiveEntry> entries;
    std::string error;
    ASSERT_EQ(authoring::ListArchiveEntries(a, entries, error), 1) << error;
    const std::string out = folder.PathOf("out");
    EXPECT_EQ(authoring::ArchiveExtraction(a, entries).Run(out, error), 0) << c.what;
    EXPECT_NE(error.find("damaged data in f.bin"), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    DisposeArchive(a);
  }
}

// 200 MB from a stream of about 120 KB (a 64 KiB seed copied over and over) is read in pieces with memory
// far below its size.
TEST(ArchiveFileDecoder, A200MbFileIsReadInBoundedMemory) {
  HandLz lz;
  const std::string seed = test::NoiseData(65536, 3);
  for (char c : seed) lz.Literal(uint8_t(c));
  size_t size = seed.size();
  for (; size < (200u << 20); size += 8195) {
    const std::vector<uint8_t> item = test::ArchiveLzCopyItem(kEscape, 8195, 65536);
    lz.body.insert(lz.body.end(), item.begin(), item.end());
  }
  const std::vector<uint8_t> stream = test::ArchiveLzStream(uint32_t(size), kEscape, lz.body);
  std::vector<uint8_t> image = HandCodedArchive(Stored{stream}, size, stream.size(), 255);
  PackedArchive a;
  ASSERT_EQ(OpenArchiveFromMemory(a, image.data(), image.size(), false, false, nullptr, "big.tarv"), 0);
  std::vector<authoring::ArchiveEntry> entries;
  std::string error;
  ASSERT_EQ(authoring::ListArchiveEntries(a, entries, error), 1) << error;
  test::PeakMemory memory;
  memory.Begin();
  size_t at = 0, wrong = 0;
  {
    authoring::ArchiveReadSpace space;
    const auto take = [&](const char* bytes, size_t n) {
      for (size_t i = 0; i < n; ++i, ++at) wrong += bytes[i] != seed[at % seed.size()];
      return true;
    };
    EXPECT_EQ(authoring::StreamArchiveEntry(a, entries.at(0), space, take, error), 1) << error;
  }
  const int64_t peak = memory.PeakBytes();
  EXPECT_EQ(at, size);
  EXPECT_EQ(wrong, 0u);
  EXPECT_LT(peak, int64_t(64) << 20) << "peak " << peak;
  DisposeArchive(a);
}

}  // namespace
