/*
 * Keeps the out-of-memory text in both languages and picks one by gLanguage, falling back to a
 * fixed line while the text is unmade.
 */
#include "runtime/out_of_memory_text.h"

#include "messages/translate.h"
#include "platform/never_destroyed.h"
#include "runtime/both_languages.h"

namespace {

constexpr std::u16string_view kOutOfMemory = u"メモリが足りなくなったため、ゲームを終了します。";
// Said when memory ran out before the catalogue's text could be made.
constexpr std::string_view kOutOfMemoryFixed = "The game ends because it ran out of memory.";

BothLanguages& Texts() {
  static platform::NeverDestroyed<BothLanguages> texts;
  return texts.Get();
}

}  // namespace

void MakeOutOfMemoryText() {
  // The Japanese text stands for both here: once it is filled, a further call does nothing.
  if (Texts().japanese.empty()) Texts().Make(kOutOfMemory);
}

const std::string& OutOfMemoryText() { return gLanguage == 0 ? Texts().japanese : Texts().english; }

std::string_view OutOfMemoryLine() {
  const std::string& made = OutOfMemoryText();
  return made.empty() ? kOutOfMemoryFixed : std::string_view(made);
}
