// Loading costs of the data files: unscrambling a body, converting game text from the code page, and the
// ring conversions every platform call goes through.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "files/scramble.h"
#include "files/text_conversion.h"

namespace {

void BM_ScrambleThreePasses(benchmark::State& state) {
  std::vector<uint8_t> body(size_t(state.range(0)), 0x41);
  const uint8_t seeds[3] = {0x5A, 0x13, 0xC7};
  for (auto _ : state) {
    ScrambleData(body.data(), 0, int(body.size()), 3, seeds, SCRAMBLE_ONLY, nullptr, "");
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScrambleThreePasses)->Arg(1 << 20);

// A typical database string in CP932: kana and kanji mixed with ASCII.
std::string JapaneseText(int repeat) {
  std::string text;
  for (int i = 0; i < repeat; ++i) text += "\x82\xA0\x82\xA2\x8A\xBF\x8E\x9A HP+10 \x83\x5C\x95\x5C";
  return text;
}

void BM_CodePageToUtf8(benchmark::State& state) {
  const std::string text = JapaneseText(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(CodePageToUtf8(text, "jpn_jpn.932"));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CodePageToUtf8)->Arg(1)->Arg(100);

void BM_CodePageToUtf8Ascii(benchmark::State& state) {
  const std::string text(32, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(CodePageToUtf8(text, "jpn_jpn.932"));
}
BENCHMARK(BM_CodePageToUtf8Ascii);

void BM_Utf8ToWide(benchmark::State& state) {
  const std::string path = "/home/player/Games/\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/Data/Picture/Face.png";
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToWide(path.c_str()));
}
BENCHMARK(BM_Utf8ToWide);

}  // namespace
