// The message text compiler over 10,000 message texts with nested variable codes, database names and cells
// (whose codes the second pass compiles), string variables and format codes; one iteration compiles all
// 10,000. Beside it, in the same run, the same passes replacing every token in place (CompileInPlace), and
// one long text of 20,000 codes both ways, where in-place replacement moves the tail once per token.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "state/scene_controller.h"
#include "support/fresh_game.h"
#include "support/in_place_text_compile.h"
#include "text/compile_message_text.h"
#include "variables/zere_variables.h"

namespace {

constexpr int kTexts = 10000;
constexpr int kHeroes = 100;

// A user database type of heroes (an integer and a string item, the string holding codes), 1,000 normal
// variables and 100 string variables.
void FillGame() {
  gSceneController.sceneState = SCENE_PLAY;
  gSystemDatabase.types.assign(25, test::MakeDatabaseType({1000}, 0));
  gSystemDatabase.types[14] = test::MakeDatabaseType({1000}, 1000);
  gVariables = Zere_Variables();
  std::vector<std::string> names;
  for (int i = 0; i < kHeroes; ++i) names.push_back("Hero" + std::to_string(i));
  gUserDatabase.types = {test::MakeDatabaseType({1000, 2000}, kHeroes)};
  gUserDatabase.definitions = {test::MakeDatabaseTypeDef("Heroes", {"hp", "title"}, names)};
  for (int i = 0; i < kHeroes; ++i) {
    gUserDatabase.WriteInt(0, i, 0, 100 + i);
    gUserDatabase.WriteString(0, i, 1,
                              "\\c[" + std::to_string(i % 8) + "]the " + std::to_string(i) + "th\\c[0]");
  }
  for (int i = 0; i < 1000; ++i) gVariables.SetValue(2000000 + i, (i * 37) % 1000);
  for (int i = 0; i < 100; ++i) gVariables.SetString(3000000 + i, "item " + std::to_string(i));
}

std::string Text(int i) {
  const std::string n = std::to_string(i % 1000), h = std::to_string(i % kHeroes);
  return "\\udb[0:" + h + "], \\udb[0:" + h + ":1]:\r\n<C>You hold \\c[2]\\v[\\v[" + n +
         "]]\\c[0] coins and \\s[" + std::to_string(i % 100) + "].\\.\\f[20] HP \\udb[0:\\v[" + n +
         "]:0]\\mx[-4]\\i[" + n + "]\\\\ \\sp[30]done\\!";
}

using Compiler = std::string (*)(const std::string& text);

std::string Segmented(const std::string& text) { return CompileMessageText(text, 1, 2, -1); }
std::string InPlace(const std::string& text) { return CompileInPlace(text, 1, 2, -1, false); }

void CompileAll(benchmark::State& state, const std::vector<std::string>& texts, Compiler compile) {
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      std::string compiled = compile(text);
      bytes += compiled.size();
      benchmark::DoNotOptimize(compiled);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
  state.counters["out_bytes_per_text"] = double(bytes) / double(state.iterations() * texts.size());
}

void TenThousandTexts(benchmark::State& state, Compiler compile) {
  test::FreshGame game;
  FillGame();
  std::vector<std::string> texts;
  for (int i = 0; i < kTexts; ++i) texts.push_back(Text(i));
  CompileAll(state, texts, compile);
}

void LongText(benchmark::State& state, Compiler compile) {
  test::FreshGame game;
  FillGame();
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "ab\\\\c\\E<C>\\c[" + std::to_string(i % 10) + "]";
  CompileAll(state, {text}, compile);
}

void BM_CompileTenThousandTexts(benchmark::State& state) { TenThousandTexts(state, Segmented); }
void BM_CompileTenThousandTextsInPlace(benchmark::State& state) { TenThousandTexts(state, InPlace); }
void BM_CompileLongText(benchmark::State& state) { LongText(state, Segmented); }
void BM_CompileLongTextInPlace(benchmark::State& state) { LongText(state, InPlace); }
BENCHMARK(BM_CompileTenThousandTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileTenThousandTextsInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileLongText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileLongTextInPlace)->Unit(benchmark::kMillisecond);

}  // namespace
