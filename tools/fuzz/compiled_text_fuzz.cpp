// Compiled text from outside (saves, string variables, downloads, files) through the lexer, the compiled-text
// walkers and the compiler. The first byte picks the lexer mode and the search start; the rest is the text,
// handed over in an allocation of exactly its size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_quiet.h"
#include "variables/zere_variables.h"
#include "state/scene_controller.h"
#include "text/compile_message_text.h"
#include "text/compiled_text_to_plain.h"
#include "text/compiled_text_upgrade.h"
#include "text/decompile_text.h"
#include "text/find_in_compiled_text.h"
#include "text/lex_control_codes.h"
#include "text/restore_backslashes.h"

namespace {

void Walk(uint8_t options, std::string_view text) {
  std::vector<ControlToken> tokens;
  LexControlCodes(text, tokens, options & 1);
  FindInCompiledText(text, options & 2 ? "\x01" : "]", options >> 2);
  FindInCompiledText(text, "a]\x01", options >> 2);
  CompiledTextToPlain(text);
  DecompileText(text);
  RestoreBackslashes(text);
  const std::string copy(text);
  UpgradeCompiledText(copy);
  const std::string prefix = "\\c[1]", suffix = "\\v[1]";
  CompileMessageText(copy, 0, 0, 0, options & 1, options & 2, &prefix, &suffix, options & 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool ready = [] {
    gSceneController.sceneState = SCENE_PLAY;
    gVariables = Zere_Variables();
    return true;
  }();
  (void)ready;
  std::unique_ptr<char[]> text(new char[size - 1]);
  std::copy(data + 1, data + size, text.get());
  fuzz::RunQuietly([&] { Walk(data[0], std::string_view(text.get(), size - 1)); });
  return 0;
}
