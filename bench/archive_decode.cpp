// Archive decoding speed: the LZ and Huffman decoders on 64 MB, and reading every file of a ~100 MB archive
// of 5,000 files through the file layer; each beside memcpy and zlib inflate of the same data in the same
// run. After the usual table the program prints each benchmark's speed as a share of the memcpy and inflate
// speeds of the same data, from the median times when repetitions are asked for (else from the one run).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "authoring/archive_huffman_encoder.h"
#include "authoring/archive_lz_encoder.h"
#include "authoring/temp_game_folder.h"
#include "files/file_layer.h"
#include "files/huffman_decode.h"
#include "files/lz_decode.h"
#include "run_with_reporter.h"
#include "support/archive_fixture.h"

namespace {

// Builds the sample data once, then times each decoder over it and reports the times relative to
// two baselines. The benchmarks fetch their inputs from Data64 or Archive100 before the timed
// loop, so generating and encoding stay out of the figures. Every timed pass writes into a buffer
// allocated beforehand, and Finish turns iterations into bytes per second. RatioReporter gathers
// the time per iteration as results arrive and joins them by benchmark name through kComparisons
// once the runs are over.
constexpr size_t kDecodeSize = 64u << 20;
constexpr int kArchiveFiles = 5000;
// 5,000 files of 20,480 bytes make 102,400,000 bytes. The archive benchmarks also size their one
// output buffer by this, so no file may be larger.
constexpr size_t kArchiveFileSize = 20 * 1024;

std::vector<uint8_t> Deflate(const std::string& data) {
  // The size goes in as the buffer's capacity and comes back as the compressed length. Starting
  // from compressBound leaves room even for data that does not shrink; the resize then cuts the
  // unused tail.
  uLongf size = compressBound(uLong(data.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 6);
  out.resize(size);
  return out;
}

// The size must match exactly: a stream that unpacks without error but yields fewer bytes than
// expected still counts as a failure.
bool Inflate(const std::vector<uint8_t>& in, uint8_t* out, size_t size) {
  uLongf outSize = uLongf(size);
  return uncompress(out, &outSize, in.data(), uLong(in.size())) == Z_OK && outSize == size;
}

// The same plain bytes in three encodings, so the decoders' times can be compared directly.
struct DecodeData {
  std::string plain;
  std::vector<uint8_t> lz, huffman, zlib;
};

// The static is filled on the first call and shared by all the 64 MB benchmarks, whichever of them
// runs first.
const DecodeData& Data64() {
  static const DecodeData data = [] {
    DecodeData d;
    d.plain = test::SampleData(kDecodeSize, 42);
    d.lz = test::EncodeArchiveLz(d.plain);
    d.huffman = test::EncodeArchiveHuffman(d.plain);
    d.zlib = Deflate(d.plain);
    return d;
  }();
  return data;
}

// Entry i of paths, contents and zlib belongs to the same file. The zlib streams are held in
// memory, one per file, apart from the packed archive in the folder.
struct ArchiveData {
  test::TempGameFolder folder;
  std::vector<std::string> paths;
  std::vector<std::string> contents;
  std::vector<std::vector<uint8_t>> zlib;
  size_t totalBytes = 0;
};

ArchiveData& Archive100() {
  static ArchiveData* data = [] {
    auto* d = new ArchiveData;
    std::vector<test::ArchivePackFile> files;
    for (int i = 0; i < kArchiveFiles; ++i) {
      char name[64];
      // File 1234 becomes F12/file1234.bin, which gives 100 files to each of 50 folders.
      std::snprintf(name, sizeof name, "F%02d/file%04d.bin", i / 100, i);
      test::ArchivePackFile f{name, test::SampleData(kArchiveFileSize, uint32_t(i)),
                              test::ArchiveCoding::kBoth};
      // The name inside the archive has no Data/ prefix, but the path used for opening does,
      // matching the archive's name, Data.tarv.
      d->paths.push_back(std::string("Data/") + name);
      d->zlib.push_back(Deflate(f.data));
      d->contents.push_back(f.data);
      d->totalBytes += f.data.size();
      // The move comes last because the lines above still read f.data.
      files.push_back(std::move(f));
    }
    d->folder.WriteFile("Data.tarv", test::PackArchive(files, {}));
    return d;
  }();
  return *data;
}

// Takes the bytes of one iteration, not of the whole run; the product is formed in 64 bits.
void Finish(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Memcpy64MB(benchmark::State& state) {
  const DecodeData& d = Data64();
  std::vector<uint8_t> out(d.plain.size());
  for (auto _ : state) {
    std::memcpy(out.data(), d.plain.data(), out.size());
    benchmark::ClobberMemory();
  }
  Finish(state, out.size());
}
BENCHMARK(BM_Memcpy64MB)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate64MB(benchmark::State& state) {
  const DecodeData& d = Data64();
  std::vector<uint8_t> out(d.plain.size());
  for (auto _ : state) {
    if (!Inflate(d.zlib, out.data(), out.size())) state.SkipWithError("inflate failed");
  }
  Finish(state, out.size());
}
BENCHMARK(BM_ZlibInflate64MB)->Unit(benchmark::kMillisecond);

void BM_LzDecode64MB(benchmark::State& state) {
  const DecodeData& d = Data64();
  std::vector<uint8_t> out(d.plain.size());
  for (auto _ : state) {
    // The decoder's result is compared with the full plain size, so a short decode is an error and
    // not a fast time.
    if (DecodeArchiveLz(d.lz.data(), d.lz.size(), out.data(), out.size()) != int64_t(out.size())) {
      state.SkipWithError("LZ decode failed");
    }
  }
  Finish(state, out.size());
  // Encoded size over plain size: 0.5 would mean the data shrank to half.
  state.counters["ratio"] = double(d.lz.size()) / double(d.plain.size());
}
BENCHMARK(BM_LzDecode64MB)->Unit(benchmark::kMillisecond);

void BM_HuffmanDecode64MB(benchmark::State& state) {
  const DecodeData& d = Data64();
  std::vector<uint8_t> out(d.plain.size());
  for (auto _ : state) {
    if (DecodeArchiveHuffman(d.huffman.data(), d.huffman.size(), out.data(), out.size()) !=
        int64_t(out.size())) {
      state.SkipWithError("Huffman decode failed");
    }
  }
  Finish(state, out.size());
  state.counters["ratio"] = double(d.huffman.size()) / double(d.plain.size());
}
BENCHMARK(BM_HuffmanDecode64MB)->Unit(benchmark::kMillisecond);

void BM_ArchiveFilesMemcpy(benchmark::State& state) {
  ArchiveData& a = Archive100();
  std::vector<uint8_t> out(kArchiveFileSize);
  for (auto _ : state) {
    for (const std::string& c : a.contents) {
      std::memcpy(out.data(), c.data(), c.size());
      benchmark::ClobberMemory();
    }
  }
  Finish(state, a.totalBytes);
}
BENCHMARK(BM_ArchiveFilesMemcpy)->Unit(benchmark::kMillisecond);

void BM_ArchiveFilesInflate(benchmark::State& state) {
  ArchiveData& a = Archive100();
  std::vector<uint8_t> out(kArchiveFileSize);
  for (auto _ : state) {
    for (const auto& z : a.zlib) {
      if (!Inflate(z, out.data(), out.size())) state.SkipWithError("inflate failed");
    }
  }
  Finish(state, a.totalBytes);
}
BENCHMARK(BM_ArchiveFilesInflate)->Unit(benchmark::kMillisecond);

// Every file of the archive by path through the file layer: open, size, read whole, close.
void ReadEveryFile(benchmark::State& state, bool preload) {
  ArchiveData& a = Archive100();
  // The layer is ended before the setup and again after the loop, so neither the settings nor a
  // preloaded archive is carried from one benchmark into the other.
  EndFileLayer();
  SetFileLayerGameFolder(a.folder.Path());
  SetUseArchives(true);
  SetArchiveExt("tarv");
  // Zero means success here. Preloading happens ahead of the loop, so its cost is not part of the
  // measured time.
  if (preload && PreloadArchive("Data.tarv") != 0) state.SkipWithError("preload failed");
  std::vector<uint8_t> out(kArchiveFileSize);
  for (auto _ : state) {
    for (const std::string& path : a.paths) {
      const uint32_t h = ArchiveFileOpen(path);
      // Seeking to the end and asking for the position gives the file's size; the second seek goes
      // back to the start, without which the read would begin at the end.
      ArchiveFileSeek(h, 0, 2);
      const int64_t size = ArchiveFileTell(h);
      ArchiveFileSeek(h, 0, 0);
      // The size is tested first, so a file of unexpected length is not read at all. Reading
      // elements of one byte makes the result a byte count.
      if (size != int64_t(out.size()) || ArchiveFileRead(out.data(), 1, out.size(), h) != size) {
        state.SkipWithError("read failed");
      }
      ArchiveFileClose(h);
    }
  }
  Finish(state, a.totalBytes);
  EndFileLayer();
}

void BM_ArchiveReadEveryFileOnFile(benchmark::State& state) { ReadEveryFile(state, false); }
BENCHMARK(BM_ArchiveReadEveryFileOnFile)->Unit(benchmark::kMillisecond);

void BM_ArchiveReadEveryFilePreloaded(benchmark::State& state) { ReadEveryFile(state, true); }
BENCHMARK(BM_ArchiveReadEveryFilePreloaded)->Unit(benchmark::kMillisecond);

// Each benchmark beside the two baselines of its data.
struct Comparison {
  // These names must equal the benchmark function names, since they are the lookup keys into the
  // recorded times.
  const char* name;
  const char* memcpy;
  const char* inflate;
};
// The inflate benchmarks are their own inflate baseline, so that column shows 1.000 for them. The
// memcpy benchmarks get no row.
constexpr Comparison kComparisons[] = {
    {"BM_ZlibInflate64MB", "BM_Memcpy64MB", "BM_ZlibInflate64MB"},
    {"BM_LzDecode64MB", "BM_Memcpy64MB", "BM_ZlibInflate64MB"},
    {"BM_HuffmanDecode64MB", "BM_Memcpy64MB", "BM_ZlibInflate64MB"},
    {"BM_ArchiveFilesInflate", "BM_ArchiveFilesMemcpy", "BM_ArchiveFilesInflate"},
    {"BM_ArchiveReadEveryFileOnFile", "BM_ArchiveFilesMemcpy", "BM_ArchiveFilesInflate"},
    {"BM_ArchiveReadEveryFilePreloaded", "BM_ArchiveFilesMemcpy", "BM_ArchiveFilesInflate"},
};

// The console table, then the speed ratios from the median of the repetitions of each benchmark (or its
// single run), all taken in this run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the individual runs are passed over and only the median is kept; without
      // them the single run is taken. Failed runs are left out, and so get no row in the ratio
      // table.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!run.error_occurred && (median || single))
        seconds_[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nSpeed as a share of the same data's memcpy and inflate speed (median times of one run):\n";
    out << Line("benchmark", "median ms", "x memcpy", "x inflate");
    for (const Comparison& c : kComparisons) {
      // Speed is the inverse of time for equal bytes, so the baseline's time is divided by this
      // one's: memcpy at 10 ms against 40 ms here prints 0.250. A benchmark without a time, such
      // as one filtered out, is skipped, which also avoids dividing by zero; a missing baseline
      // prints 0.000.
      const double self = Seconds(c.name), memcpy = Seconds(c.memcpy), inflate = Seconds(c.inflate);
      if (self <= 0) continue;
      out << Line(c.name, Number(self * 1e3, 1), Number(memcpy / self, 3), Number(inflate / self, 3));
    }
    out.flush();
  }

 private:
  static std::string Number(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
  }
  // The header and the rows share this format, which keeps the columns aligned.
  static std::string Line(const std::string& name, const std::string& a, const std::string& b,
                          const std::string& c) {
    char text[160];
    std::snprintf(text, sizeof text, "%-34s %12s %10s %10s\n", name.c_str(), a.c_str(), b.c_str(), c.c_str());
    return text;
  }
  // Gives 0 for a name with no recorded time; Finalize relies on that to skip rows.
  double Seconds(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }
  // Wall-clock seconds per iteration, by benchmark function name.
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunWithReporter(argc, argv, reporter);
}
