// System strings 9,900,000 + n: texts of the running game. The character graphics go through the map's
// character access; key names, the call chain and the pad come through gSystemValueHooks.

#include "files/text_utils.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "variables/character_fields.h"
#include "variables/system_value_hooks.h"
#include "variables/variable_ids.h"
#include "variables/zere_variables.h"

namespace {

// The place of a text that the store keeps itself, or null. `writable` tells whether writes store.
std::string* StringPlace(int32_t n, bool& writable) {
  writable = true;
  switch (n) {
    case 20: return &gProxy;
    case 21: return &gProxyPort;
    case 26: return &gSystem.systemString1;
    case 27: return &gSystem.systemString2;
    case 30: return &gSystem.panoramaFile;
    case 31: return &gSystem.fogFile;
    default: break;
  }
  writable = false;
  switch (n) {
    case 25: return &gSceneController.lastMessageText;
    case 33: return &gSystem.bgmFileName;
    case 34: return &gSystem.bgsFileName;
    case 52: return &gDataFolder;
    case 54: return &gSceneController.errorLogText;
    default: break;
  }
  if (n >= 40 && n < 40 + MAX_CHOICES) return &gSceneController.choiceTexts[size_t(n - 40)];
  return nullptr;
}

bool IsCharacterGraphic(int32_t n) { return n >= 10 && n <= 15; }
int32_t GraphicFieldId(int32_t n) { return varid::kPartyFields + (n - 10) * 10 + FIELD_GRAPHIC; }

// An escaped backslash in compiled text (0x01 0x02 0x01) and doubled slashes become single slashes (a slash
// never forms a new escaped backslash, so one pass replaces them all).
std::string CleanGraphicPath(const std::string& text) {
  return CollapseRuns(ReplaceAll(text, std::string("\x01\x02\x01", 3), "/"), '/');
}

}  // namespace

std::string Zere_Variables::GetSystemString(int32_t n) {
  std::string text;
  if (gSystemValueHooks.readString && gSystemValueHooks.readString(n, text)) return text;
  if (IsCharacterGraphic(n)) {
    CharacterGraphic(GraphicFieldId(n), &text, nullptr);
    return text;
  }
  bool writable = false;
  const std::string* place = StringPlace(n, writable);
  return place ? *place : std::string();
}

void Zere_Variables::SetSystemString(int32_t n, const std::string& text) {
  if (IsCharacterGraphic(n)) {
    const std::string clean = CleanGraphicPath(text);
    CharacterGraphic(GraphicFieldId(n), nullptr, &clean);
    return;
  }
  bool writable = false;
  std::string* place = StringPlace(n, writable);
  if (!place || !writable) return;
  *place = text;
  if (n == 30) gSceneController.panoramaChanged = 1;
  if (n == 31) gSceneController.fogChanged = 1;
  if (gSystemValueHooks.writeString) gSystemValueHooks.writeString(n, text);
}
