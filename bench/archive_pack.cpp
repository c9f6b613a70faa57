// Packing speed and size: the archive packer (as zere-pack packs by default: both codings where they shrink a
// file) on random bytes
// and generated text beside zlib's deflate at level 6 on the same bytes in the same run, and the peak memory
// of packing a folder far larger than its largest file; a folder's files read as zere-pack reads them, alone
// and packed; extraction of three trees beside tar -xzf. After the usual table the program prints the time
// and size of each packing as a share of deflate's, and each extraction's time as a share of tar's. The Large cases (20 MB random + 22 MB text) are left out
// of the smoke run.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "authoring/archive_entries.h"
#include "authoring/archive_extraction.h"
#include "authoring/archive_packer.h"
#include "authoring/folder_tree.h"
#include "authoring/pack_source.h"
#include "authoring/temp_game_folder.h"
#include "files/archive_reader.h"
#include "files/key_file.h"
#include "files/probe_archive.h"
#include "peak_memory.h"
#include "run_with_reporter.h"

namespace {

constexpr size_t kMB = size_t(1) << 20;

// A fixed-seed generator (xorshift64*), so every run packs the same bytes.
class Generator {
 public:
  explicit Generator(uint64_t seed) : x_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next() {
    x_ ^= x_ >> 12;
    x_ ^= x_ << 25;
    x_ ^= x_ >> 27;
    return x_ * 0x2545F4914F6CDD1Dull;
  }
  uint32_t Below(uint32_t n) { return uint32_t((Next() >> 32) % n); }

 private:
  uint64_t x_;
};

std::string RandomBytes(size_t size, uint64_t seed) {
  Generator g(seed);
  std::string out(size, '\0');
  for (size_t i = 0; i < size; i += 8) {
    const uint64_t v = g.Next();
    for (size_t j = 0; j < 8 && i + j < size; ++j) out[i + j] = char(v >> (8 * j));
  }
  return out;
}

// Lines of words drawn from a vocabulary of 4,000 made-up words, the common ones far more often (the square
// of a uniform draw), with numbers, punctuation and now and then a line break.
std::string GeneratedText(size_t size, uint64_t seed) {
  Generator g(seed);
  std::vector<std::string> words(4000);
  for (std::string& w : words) {
    const uint32_t length = 2 + g.Below(8);
    for (uint32_t i = 0; i < length; ++i) w += char('a' + g.Below(26));
  }
  std::string out;
  out.reserve(size + 64);
  while (out.size() < size) {
    const uint64_t r = g.Below(1 << 16);
    out += words[(r * r >> 16) * words.size() >> 16];
    const uint32_t after = g.Below(40);
    if (after == 0)
      out += ".\n";
    else if (after == 1)
      out += ", ";
    else if (after == 2)
      out += " " + std::to_string(g.Below(10000)) + " ";
    else
      out += ' ';
  }
  out.resize(size);
  return out;
}

struct PackData {
  std::vector<test::ArchivePackFile> files;
  size_t totalBytes = 0;
};

const PackData& Data(bool large) {
  static std::map<bool, PackData> made;
  auto it = made.find(large);
  if (it != made.end()) return it->second;
  PackData d;
  d.files.push_back({"random.bin", RandomBytes((large ? 20 : 2) * kMB, 1), test::ArchiveCoding::kBoth});
  d.files.push_back({"text.txt", GeneratedText((large ? 22 : 2) * kMB, 2), test::ArchiveCoding::kBoth});
  for (const auto& f : d.files) d.totalBytes += f.data.size();
  return made.emplace(large, std::move(d)).first->second;
}

size_t Deflate(const std::string& data) {
  uLongf size = compressBound(uLong(data.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 6);
  return size;
}

void Finish(benchmark::State& state, size_t in, size_t out) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in));
  state.counters["out_bytes"] = double(out);
  state.counters["ratio"] = double(out) / double(in);
}

// What zere-pack does by default: both codings, left out where they do not shrink a file.
test::ArchivePackOptions ToolOptions() {
  test::ArchivePackOptions o;
  o.onlyWhenSmaller = true;
  return o;
}

void Pack(benchmark::State& state, bool large) {
  const PackData& d = Data(large);
  size_t out = 0;
  for (auto _ : state) out = test::PackArchive(d.files, ToolOptions()).size();
  Finish(state, d.totalBytes, out);
}

void ZlibDeflate6(benchmark::State& state, bool large) {
  const PackData& d = Data(large);
  size_t out = 0;
  for (auto _ : state) {
    out = 0;
    for (const auto& f : d.files) out += Deflate(f.data);
  }
  Finish(state, d.totalBytes, out);
}

void BM_Pack(benchmark::State& state) { Pack(state, false); }
void BM_ZlibDeflate6(benchmark::State& state) { ZlibDeflate6(state, false); }
void BM_PackLarge(benchmark::State& state) { Pack(state, true); }
void BM_ZlibDeflate6Large(benchmark::State& state) { ZlibDeflate6(state, true); }
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflate6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PackLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflate6Large)->Unit(benchmark::kMillisecond)->UseRealTime();

// Packing a folder of `count` text files of `size` bytes each into an archive file, each file made as it is
// packed (as zere-pack reads each file then): the peak of resident memory above the start, beside the
// largest file and the whole folder.
void PackFolder(benchmark::State& state, int count, size_t size) {
  test::TempGameFolder folder;
  const std::string archive = folder.PathOf("Data.tarv");
  bench::PeakMemory peak;
  for (auto _ : state) {
    peak.Begin();
    std::vector<test::ArchivePackFile> files;
    for (int i = 0; i < count; ++i) {
      test::ArchivePackFile f{"F/" + std::to_string(i) + ".txt", "", test::ArchiveCoding::kBoth};
      f.load = [i, size](std::string& data) {
        data = GeneratedText(size, uint64_t(i));
        return 1;
      };
      files.push_back(std::move(f));
    }
    if (!test::PackArchiveToFile(files, ToolOptions(), archive)) state.SkipWithError("packing failed");
  }
  state.counters["peak_MB"] = double(peak.PeakBytes()) / double(kMB);
  state.counters["largest_file_MB"] = double(size) / double(kMB);
  state.counters["folder_MB"] = double(size * size_t(count)) / double(kMB);
}

void BM_PackFolderPeakMemory(benchmark::State& state) { PackFolder(state, 16, kMB / 4); }
void BM_PackFolderPeakMemoryLarge(benchmark::State& state) { PackFolder(state, 32, 2 * kMB); }
BENCHMARK(BM_PackFolderPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PackFolderPeakMemoryLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A folder of 8 generated text files of 1 MB (in the page cache once written) read as zere-pack reads them
// (PackSource: each file read until two reads in a row agree), and packed from it as zere-pack packs: the
// reading's share of a pack.
struct SourceFolder {
  test::TempGameFolder folder;
  authoring::PackSource source;
  std::vector<authoring::PackSourceEntry> files;
  size_t bytes = 0;
  SourceFolder() {
    for (int i = 0; i < 8; ++i, bytes += kMB)
      folder.WriteFile("in/" + std::to_string(i) + ".txt", GeneratedText(kMB, uint64_t(10 + i)));
    std::string error;
    std::vector<authoring::PackSourceEntry> entries;
    if (source.Open(folder.PathOf("in"), error) && source.List(entries, error)) files = entries;
  }
};

void BM_ReadPackSource(benchmark::State& state) {
  SourceFolder in;
  std::string data, error;
  for (auto _ : state) {
    for (const auto& e : in.files) {
      if (!in.source.Read(e, data, error)) state.SkipWithError(error.c_str());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.bytes));
}
BENCHMARK(BM_ReadPackSource)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackFromFolder(benchmark::State& state) {
  SourceFolder in;
  std::string error;
  for (auto _ : state) {
    std::vector<test::ArchivePackFile> files;
    for (const auto& e : in.files) {
      test::ArchivePackFile f{e.relative, "", test::ArchiveCoding::kBoth};
      f.load = [&in, &e, &error](std::string& data) { return in.source.Read(e, data, error) ? 1 : 0; };
      files.push_back(std::move(f));
    }
    if (!test::PackArchiveToFile(files, ToolOptions(), in.folder.PathOf("Data.tarv")))
      state.SkipWithError("packing failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.bytes));
}
BENCHMARK(BM_PackFromFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// Extraction of three trees as zere-pack extracts (the archive opened, listed and every file written beneath
// the output folder through a temporary renamed into place) beside `tar -xzf` of the same tree, run as a
// child, into a fresh folder each time: 4,000 small files (18 MB), 4 big ones (96 MB), and a game-like mix of
// 550 files (83 MB). Left out of the smoke run with the other Large cases.
enum class Tree { kSmallFiles, kBigFiles, kGameLike };

struct TreeFile {
  std::string path;
  size_t size;
  bool text;  // generated text, else random bytes (as compressed images and sounds are)
};

std::vector<TreeFile> FilesOf(Tree tree) {
  std::vector<TreeFile> files;
  if (tree == Tree::kSmallFiles) {
    for (size_t i = 0; i < 4000; ++i)
      files.push_back({"F" + std::to_string(i % 40) + "/f" + std::to_string(i) + ".txt",
                       1024 + i * 7919 % 7168, i % 4 != 0});
  } else if (tree == Tree::kBigFiles) {
    for (size_t i = 0; i < 4; ++i) files.push_back({"big" + std::to_string(i) + ".bin", 24 * kMB, i % 2 == 1});
  } else {
    for (size_t i = 0; i < 300; ++i)
      files.push_back({"Picture/p" + std::to_string(i) + ".png", 20 * 1024 + i * 331 % 100 * 1024, false});
    for (size_t i = 0; i < 40; ++i)
      files.push_back({"Sound/s" + std::to_string(i) + ".ogg", kMB / 2 + i * 37 % 16 * (kMB / 10), false});
    for (size_t i = 0; i < 200; ++i)
      files.push_back({"MapData/Map" + std::to_string(i) + ".mps", 10 * 1024 + i * 53 % 50 * 1024, true});
    for (size_t i = 0; i < 10; ++i)
      files.push_back({"BasicData/d" + std::to_string(i) + ".dat", 200 * 1024 + i * 80 * 1024, true});
  }
  return files;
}

// A tree written once, packed as zere-pack packs it by default and made into a .tar.gz by tar.
struct ExtractionSource {
  test::TempGameFolder folder;
  std::string archive, tarball;
  size_t bytes = 0;
  bool ok = false;
  explicit ExtractionSource(Tree tree) {
    std::vector<test::ArchivePackFile> files;
    for (const TreeFile& f : FilesOf(tree)) {
      const std::string data = f.text ? GeneratedText(f.size, bytes) : RandomBytes(f.size, bytes);
      folder.WriteFile("in/" + f.path, data);
      files.push_back({f.path, data, test::ArchiveCoding::kBoth});
      bytes += f.size;
    }
    archive = folder.PathOf("Data.tarv");
    tarball = folder.PathOf("tree.tar.gz");
    ok = test::PackArchiveToFile(files, ExtractionOptions(), archive) &&
         std::system(("tar -czf '" + tarball + "' -C '" + folder.PathOf("in") + "' .").c_str()) == 0;
  }
  static test::ArchivePackOptions ExtractionOptions() {
    test::ArchivePackOptions o = ToolOptions();
    o.keyString = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
    return o;
  }
};

const ExtractionSource& SourceOf(Tree tree) {
  static std::map<Tree, std::unique_ptr<ExtractionSource>> made;
  std::unique_ptr<ExtractionSource>& source = made[tree];
  if (!source) source = std::make_unique<ExtractionSource>(tree);
  return *source;
}

bool ExtractOnce(const ExtractionSource& in, const std::string& out) {
  const std::string key = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
  PackedArchive a;
  if (OpenArchiveOnFile(a, in.archive, &key) != 0) return false;
  std::vector<authoring::ArchiveEntry> entries;
  std::string error;
  bool ok = authoring::ListArchiveEntries(a, entries, error) == 1;
  if (ok) {
    authoring::ArchiveExtraction extraction(a, entries);
    ok = extraction.Run(out, error) == 1;
  }
  DisposeArchive(a);
  return ok;
}

bool TarOnce(const ExtractionSource& in, const std::string& out) {
  return std::system(("mkdir -p '" + out + "' && tar -xzf '" + in.tarball + "' -C '" + out + "'").c_str()) == 0;
}

void Extract(benchmark::State& state, Tree tree, bool (*once)(const ExtractionSource&, const std::string&)) {
  const ExtractionSource& in = SourceOf(tree);
  if (!in.ok) return state.SkipWithError("the tree could not be packed");
  const std::string out = in.folder.PathOf("out");
  for (auto _ : state) {
    if (!once(in, out)) state.SkipWithError("extraction failed");
    state.PauseTiming();
    authoring::RemoveTree(out);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.bytes));
}

void BM_ExtractSmallFilesLarge(benchmark::State& state) { Extract(state, Tree::kSmallFiles, ExtractOnce); }
void BM_TarExtractSmallFilesLarge(benchmark::State& state) { Extract(state, Tree::kSmallFiles, TarOnce); }
void BM_ExtractBigFilesLarge(benchmark::State& state) { Extract(state, Tree::kBigFiles, ExtractOnce); }
void BM_TarExtractBigFilesLarge(benchmark::State& state) { Extract(state, Tree::kBigFiles, TarOnce); }
void BM_ExtractGameLikeLarge(benchmark::State& state) { Extract(state, Tree::kGameLike, ExtractOnce); }
void BM_TarExtractGameLikeLarge(benchmark::State& state) { Extract(state, Tree::kGameLike, TarOnce); }
BENCHMARK(BM_ExtractSmallFilesLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TarExtractSmallFilesLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExtractBigFilesLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TarExtractBigFilesLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExtractGameLikeLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TarExtractGameLikeLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Each packing beside deflate on the same data.
struct Comparison {
  const char* name;
  const char* deflate;
};
constexpr Comparison kComparisons[] = {
    {"BM_Pack", "BM_ZlibDeflate6"},
    {"BM_PackLarge", "BM_ZlibDeflate6Large"},
};
// Each extraction beside tar's of the same tree.
constexpr Comparison kExtractions[] = {
    {"BM_ExtractSmallFilesLarge", "BM_TarExtractSmallFilesLarge"},
    {"BM_ExtractBigFilesLarge", "BM_TarExtractBigFilesLarge"},
    {"BM_ExtractGameLikeLarge", "BM_TarExtractGameLikeLarge"},
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      Figures& f = figures_[run.run_name.function_name];
      f.seconds = run.real_accumulated_time / double(run.iterations);
      auto bytes = run.counters.find("out_bytes");
      if (bytes != run.counters.end()) f.bytes = bytes->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nPacking beside zlib deflate level 6 on the same data (one run):\n";
    out << Line("benchmark", "ms", "bytes", "time x", "size x");
    for (const Comparison& c : kComparisons) {
      auto self = figures_.find(c.name), deflate = figures_.find(c.deflate);
      if (self == figures_.end() || deflate == figures_.end()) continue;
      out << Line(c.name, Number(self->second.seconds * 1e3, 1), Number(self->second.bytes, 0),
                  Number(self->second.seconds / deflate->second.seconds, 3),
                  Number(self->second.bytes / deflate->second.bytes, 4));
    }
    out << "\nExtraction beside tar -xzf of the same tree (one run):\n";
    out << Line("benchmark", "ms", "tar ms", "time x", "");
    for (const Comparison& c : kExtractions) {
      auto self = figures_.find(c.name), tar = figures_.find(c.deflate);
      if (self == figures_.end() || tar == figures_.end()) continue;
      out << Line(c.name, Number(self->second.seconds * 1e3, 1), Number(tar->second.seconds * 1e3, 1),
                  Number(self->second.seconds / tar->second.seconds, 3), "");
    }
    out.flush();
  }

 private:
  struct Figures {
    double seconds = 0;
    double bytes = 0;
  };
  static std::string Number(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
  }
  static std::string Line(const std::string& name, const std::string& a, const std::string& b,
                          const std::string& c, const std::string& d) {
    char text[160];
    std::snprintf(text, sizeof text, "%-28s %10s %12s %8s %8s\n", name.c_str(), a.c_str(), b.c_str(),
                  c.c_str(), d.c_str());
    return text;
  }
  std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunWithReporter(argc, argv, reporter);
}
