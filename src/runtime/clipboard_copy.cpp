/*
 * Picks the text of the highlighted choice or else of a string picture, turns it from compiled to
 * plain text and puts it on the clipboard.
 */
#include "runtime/clipboard_copy.h"

#include <string>

#include "picture/picture_list.h"
#include "picture/zere_picture.h"
#include "platform/system/clipboard.h"
#include "state/scene_controller.h"
#include "state/zere_ini_settings.h"
#include "text/compiled_text_to_plain.h"

namespace {

// The compiled text to copy; null when nothing qualifies.
const std::string* SelectedText() {
  const int32_t cursor = gSceneController.choiceCursor;
  if (cursor >= 0 && cursor < MAX_CHOICES) return &gSceneController.choiceTexts[size_t(cursor)];
  auto& pictures = gPictures.pictures;
  // Searched from the back, so the last picture in the list that qualifies wins; isString is
  // tested before textObject is used.
  for (auto p = pictures.rbegin(); p != pictures.rend(); ++p) {
    if (p->GetProperty(8) >= 1 && p->isString == 1 && p->drawnOpacity >= 1) return &p->textObject->sourceText.str();
  }
  return nullptr;
}

}  // namespace

void CopyTextToClipboard() {
  if (gSelectedTextToClipBoardF2 < 1 || gClipBoardUse < 1) return;
  if (const std::string* text = SelectedText()) platform::SetClipboardText(CompiledTextToPlain(*text));
}
