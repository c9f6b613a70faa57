#pragma once
// The pictures' mask screen: filled and drawn into by the picture command. Every fill and mask-image draw is
// recorded so that a rebuilt screen gets the same mask again.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct MaskOperation {
  int32_t x = 0;  // -9999 marks a fill
  int32_t y = 0;
  int32_t mode = 0;  // the fill value of a fill
  bool operator==(const MaskOperation&) const = default;
};

struct MaskScreenState {
  int32_t created = 0;                       // 1 once the mask screen exists
  std::map<std::string, int32_t> maskImages;  // loaded mask images by file name; -1 = the load failed
  std::vector<MaskOperation> history;         // the operations since the last fill, in order
  std::vector<std::string> historyNames;      // the mask file of each draw, empty for a fill
  int32_t recording = 1;                     // operations are recorded only while above 0
};

extern MaskScreenState gMaskScreen;

constexpr int32_t kMaskFillMark = -9999;

// Kind -1 records a fill (the history restarts with it), kind 1 a mask-image draw; only while recording.
void RecordMaskOperation(int kind, int32_t x, int32_t y, int32_t mode, const std::string& name);
// Draws the named mask image at game position (x, y) with mode 0 or 1, centred on it when `centred` is 1.
void DrawMaskImage(int32_t x, int32_t y, int32_t mode, int32_t centred, const std::string& name);
// Creates the mask screen when it does not exist (recording a fill with 0).
void EnsureMaskScreen();
// Fills the mask screen with 0 or 1, creating it first when needed, and records the fill.
void FillMaskScreen(int32_t value);
// Deletes the loaded mask images and clears the mask screen when it exists.
void ClearMaskScreen();
// Makes the mask screen again and replays the history without recording it.
void RebuildMaskScreen();
