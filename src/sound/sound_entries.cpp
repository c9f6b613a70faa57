/*
 * Answers the sound code's questions about lists, settings and file names, and does its volume and
 * frequency arithmetic. A list read turns the kind into a database type and then looks up the
 * cell, copying the value out so that callers hold no pointer into the database. No state is kept
 * here; settings and lists are read afresh at each call.
 */
#include "sound/sound_entries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "data/database.h"
#include "files/game_file.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/zere_ini_settings.h"

int32_t SoundListSize(int kind) {
  if (kind < 0 || kind > 2) return -1;
  return gSceneController.soundListSpareStart[size_t(kind)];
}

int32_t SoundEntryCount(int kind) { return gSystemDatabase.GetEntryCount(SoundListType(kind)); }

int32_t SoundEntryInt(int kind, int id, int item) {
  const int32_t* cell = gSystemDatabase.GetIntCellPointer(SoundListType(kind), id, item);
  return cell ? *cell : 0;
}

std::string SoundEntryName(int kind, int id) {
  const std::string* cell = gSystemDatabase.GetStringCellPointer(SoundListType(kind), id, 0);
  return cell ? *cell : std::string();
}

// 1 enables effects only, 2 music only and 3 both; any other value silences both.
bool MusicEnabled() { return gSEandBGM == 2 || gSEandBGM == 3; }
bool SoundEffectsEnabled() { return gSEandBGM == 1 || gSEandBGM == 3; }
double CurrentVolumeScale() { return gDataVersion <= 210 ? 1.0 : 2.5; }

namespace {

bool IsMidiExtension(std::string_view s) { return s == ".mid" || s == ".MID"; }

bool HoldsAny(const std::string& name, std::initializer_list<const char*> parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](const char* part) { return name.find(part) != std::string::npos; });
}

}  // namespace

bool EndsInMidiName(const std::string& path) {
  const std::string_view p = path;
  // The size tests come first, since the subtraction would wrap on a shorter path. "a.mid" passes
  // the first test and "a.midi" the second; ".Mid" passes neither.
  return (p.size() >= 4 && IsMidiExtension(p.substr(p.size() - 4, 4))) ||
         (p.size() >= 5 && IsMidiExtension(p.substr(p.size() - 5, 4)));
}

bool HoldsMidiName(const std::string& name) { return HoldsAny(name, {".mid", ".MID"}); }
bool HoldsImageName(const std::string& name) { return HoldsAny(name, {".png", ".PNG", ".jpg", ".JPG"}); }

int OutputVolume(double percentTimesScale) {
  // Written as a negated comparison so that NaN also gives 0 instead of reaching the integer cast.
  if (!(percentTimesScale > 0)) return 0;
  return int(std::min(std::trunc(percentTimesScale), 255.0));
}

int OfMaster(int percent, int master) {
  // 80 percent of master 50 gives 40; the division drops any fraction.
  const int64_t v = int64_t(percent) * master / 100;
  return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int ClampedFade(int fadeFrames) { return std::clamp(fadeFrames, 0, 1 << 30); }

int ScaledFrequency(int base, int percent) {
  const int64_t hz = int64_t(base) * percent / 100;
  return int(std::clamp<int64_t>(hz, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool ReadSoundFile(const std::string& path, std::vector<uint8_t>& out) {
  return ReadGameNamedFile(path, out);
}

void ReportSoundError(const std::string& line1, const std::string& line2) {
  ShowRuntimeError(true, line1, line2, CurrentEventLocation());
}
