/*
 * Keeps the platform's mask screen in step with a replayable history of what was put on it. Fills
 * and draws first make sure the screen exists, then act on the platform and record the operation;
 * the rebuild throws screen and images away and runs the history again. Images are loaded by name
 * on demand and shared through gMaskScreen. Positions are recorded after scaling and centring, so
 * a replay uses them unchanged.
 */
#include "picture/mask_screen.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "files/game_file.h"
#include "messages/translate.h"
#include "platform/graphics/mask.h"
#include "state/error_report.h"
#include "state/startup_globals.h"

MaskScreenState gMaskScreen;

namespace {

// The kit mask image of a file, loaded on first use; a file that fails is reported once and stays -1.
int32_t MaskImageOf(const std::string& name) {
  auto it = gMaskScreen.maskImages.find(name);
  if (it != gMaskScreen.maskImages.end()) return it->second;
  // A name starting with "<<" goes to the reader as it is; other names are taken relative to
  // gDataPath. The cache key stays the name as given.
  const std::string path = name.rfind("<<", 0) == 0 ? name : gDataPath + name;
  std::vector<uint8_t> bytes;
  const int32_t image =
      ReadGameNamedFile(path, bytes) ? platform::LoadMaskImage(bytes.data(), bytes.size()) : -1;
  gMaskScreen.maskImages[name] = image;
  if (image == -1) {
    ShowRuntimeError(true, TranslateText(u"■LoadGraphic error:以下のファイルが見つかりません"), name,
                     TranslateText(u"ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
  }
  return image;
}

int32_t ScaledClamped(int64_t value) {
  // Multiplied in 64 bits and then clamped: at scale 2, 1500000000 becomes 3000000000 and ends as
  // 2147483647 instead of overflowing.
  value *= gScreenScale;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

void DrawRecorded(const MaskOperation& op, const std::string& name) {
  const int32_t image = MaskImageOf(name);
  if (image != -1) platform::DrawMaskImage(op.x, op.y, image, op.mode);
}

void CreateScreen() {
  platform::CreateMaskScreen();
  gMaskScreen.created = 1;
}

}  // namespace

void RecordMaskOperation(int kind, int32_t x, int32_t y, int32_t mode, const std::string& name) {
  MaskScreenState& s = gMaskScreen;
  if (s.recording <= 0) return;
  if (kind == -1) {
    s.history.assign(1, MaskOperation{kMaskFillMark, -1, mode});
    s.historyNames.assign(1, std::string());
    return;
  }
  if (kind != 1) return;
  // A draw equal to an earlier one replaces it at the end: the replayed mask is the same and the history stays
  // as long as the number of distinct draws.
  const MaskOperation op{x, y, mode};
  for (size_t i = 0; i < s.history.size(); ++i) {
    if (s.history[i] == op && s.historyNames[i] == name) {
      // Both lists lose the same index, since entry i of one belongs to entry i of the other.
      s.history.erase(s.history.begin() + static_cast<std::ptrdiff_t>(i));
      s.historyNames.erase(s.historyNames.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  s.history.push_back(op);
  s.historyNames.push_back(name);
}

void EnsureMaskScreen() {
  if (gMaskScreen.created != 0) return;
  CreateScreen();
  RecordMaskOperation(-1, -1, -1, 0, "");
}

void FillMaskScreen(int32_t value) {
  EnsureMaskScreen();
  platform::FillMaskScreen(value);
  RecordMaskOperation(-1, -1, -1, value, "");
}

void DrawMaskImage(int32_t x, int32_t y, int32_t mode, int32_t centred, const std::string& name) {
  EnsureMaskScreen();
  const int32_t image = MaskImageOf(name);
  int64_t sx = ScaledClamped(x), sy = ScaledClamped(y);
  if (centred == 1 && image != -1) {
    int w = 0, h = 0;
    platform::GetMaskImageSize(image, &w, &h);
    sx -= w / 2;
    sy -= h / 2;
  }
  // The floor of -9998 keeps a draw at the far left from equalling kMaskFillMark, which a replay
  // would take for a fill. For y only the int32 range matters, as centring may have gone below it.
  const MaskOperation op{static_cast<int32_t>(std::max<int64_t>(sx, -9998)),
                         static_cast<int32_t>(std::max<int64_t>(sy, std::numeric_limits<int32_t>::min())), mode};
  // Another mode still creates the screen and loads the image, but draws and records nothing.
  if (mode != 0 && mode != 1) return;
  if (image != -1) platform::DrawMaskImage(op.x, op.y, image, mode);
  // Recorded even when the image failed to load; a rebuild tries the file again.
  RecordMaskOperation(1, op.x, op.y, mode, name);
}

void ClearMaskScreen() {
  for (const auto& [name, image] : gMaskScreen.maskImages) {
    if (image != -1) platform::DeleteMaskImage(image);
  }
  gMaskScreen.maskImages.clear();
  // The images are released in either case; only the fill needs a screen.
  if (gMaskScreen.created == 0) return;
  platform::FillMaskScreen(0);
  RecordMaskOperation(-1, -1, -1, 0, "");
}

void RebuildMaskScreen() {
  MaskScreenState& s = gMaskScreen;
  s.recording = 0;
  // The handles are only forgotten here because DeleteAllMaskImages ends them all; the replay
  // loads the images again by name.
  s.maskImages.clear();
  platform::DeleteMaskScreen();
  platform::DeleteAllMaskImages();
  s.created = 0;
  CreateScreen();
  for (size_t i = 0; i < s.history.size(); ++i) {
    if (s.history[i].x == kMaskFillMark) {
      platform::FillMaskScreen(s.history[i].mode);
    } else {
      DrawRecorded(s.history[i], s.historyNames[i]);
    }
  }
  s.recording = 1;
}
