// Loading sounds: from list entries on first use, by file name into the file-name caches, MIDI files into
// the MIDI library, and the loop tags of a sound file.

#include <algorithm>
#include <cstring>

#include "messages/format_text.h"
#include "messages/translate.h"
#include "sound/midi_library.h"
#include "sound/sound_entries.h"
#include "sound/sound_manager.h"
#include "sound/sound_output.h"
#include "state/startup_globals.h"

// The caches are defined first so that they outlive the manager, whose destructor empties them.
std::map<std::string, int> gSoundFileCache[2];
SoundManager gSoundManager;

namespace {

constexpr int MUSIC_DATA_TYPE = 2;  // kept compressed, decoded while it plays
constexpr int SE_DATA_TYPE = 0;     // decoded whole at load
constexpr int MAX_LOADED_SE = 30;
constexpr int EVICTION_THRESHOLD = 100000;
constexpr size_t LOOP_TAG_WINDOW = 1000;
constexpr int MAX_MIDI_STATE_IDS = 1 << 20;  // bounds the table against ids from damaged data

// A sound made from a file's bytes, which it keeps without a copy (music plays from them): its handle, with
// the base frequency set and, when `loopTags`, the loop tags read; -1 when no sound was made.
int CreateSound(SoundManager& manager, int kind, std::vector<uint8_t>&& image, bool loopTags) {
  const SoundImage shared = std::make_shared<const std::vector<uint8_t>>(std::move(image));
  const bool music = kind != SOUND_SE;
  const int handle = GetSoundOutput().Load(shared, music ? MUSIC_DATA_TYPE : SE_DATA_TYPE, !music);
  if (handle == -1) return -1;
  manager.baseFrequency[handle] = GetSoundOutput().GetFrequency(handle);
  if (loopTags) manager.ReadLoopTags(handle, *shared);
  return handle;
}

// The decimal digits at `pos` (none gives 0); kept within 64 bits.
int64_t DigitsAt(const std::vector<uint8_t>& image, size_t pos) {
  int64_t value = 0;
  for (; pos < image.size() && image[pos] >= '0' && image[pos] <= '9'; ++pos) {
    value = std::min<int64_t>(value * 10 + (image[pos] - '0'), int64_t(1) << 40);
  }
  return value;
}

bool TagAt(const std::vector<uint8_t>& image, size_t pos, const char* tag) {
  const size_t n = std::strlen(tag);
  return pos + n <= image.size() && std::memcmp(image.data() + pos, tag, n) == 0;
}

// Reads a sound file named by a game (a path under the data folder) whole; reports an image file named as
// a sound (loading goes on) and a file that does not open (false).
bool ReadNamedSound(const std::string& path, std::vector<uint8_t>& image) {
  if (HoldsImageName(path)) {
    ReportSoundError(
        TranslateText(u"音声ファイル読み込みエラー　強制終了の可能性があります"),
        FormatText(TranslateText(u"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」は画像ファイルの可能性があります"), path.c_str()));
  }
  if (ReadSoundFile(path, image)) return true;
  ReportSoundError(TranslateText(u"音声ファイル読み込みエラー"),
                   FormatText(TranslateText(u"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n"), path.c_str()));
  return false;
}

}  // namespace

SoundManager::SoundManager() {
  gSoundFileCache[0].clear();
  gSoundFileCache[1].clear();
}

SoundManager::~SoundManager() {
  GetSoundOutput().DeleteAll();
  seQueue.clear();
  extraSeHandles.clear();
  gSoundFileCache[0].clear();
  gSoundFileCache[1].clear();
}

int SoundManager::HandleOf(int kind, int id) const {
  if (kind < 0 || kind > 2) return 0;
  auto it = handleById[kind].find(id);
  return it == handleById[kind].end() ? 0 : it->second;
}

void SoundManager::SetHandle(int kind, int id, int handle) {
  if (kind < 0 || kind > 2) return;
  if (handle != 0) {
    handleById[kind][id] = handle;
  } else {
    handleById[kind].erase(id);
  }
}

int CachedSoundFileHandle(int kind, const std::string& fileName) {
  if (kind < 0 || kind > 2) return 0;
  const auto& cache = gSoundFileCache[kind / 2];
  auto it = cache.find(gDataFolder + fileName);
  return it == cache.end() ? 0 : it->second;
}

int SoundManager::MidiStateOf(int id) const {
  return id >= 0 && size_t(id) < midiState.size() ? midiState[size_t(id)] : 0;
}

void SoundManager::SetMidiState(int id, int state) {
  if (id < 0 || id >= MAX_MIDI_STATE_IDS) return;
  if (size_t(id) >= midiState.size()) midiState.resize(size_t(id) + 1, 0);
  midiState[size_t(id)] = state;
}

void SoundManager::SizeHandleTables() {
  midiState.assign(size_t(std::max(SoundEntryCount(SOUND_BGM), 0) + 20), 0);
  volumeScale = 2.5;
}

void SoundManager::ScanSoundLists() {
  if (midiState.empty()) SizeHandleTables();
  for (int id = 0; id < SoundListSize(SOUND_BGM); ++id) {
    const std::string name = SoundEntryName(SOUND_BGM, id);
    if (!EndsInMidiName(gDataFolder + name)) continue;
    std::vector<uint8_t> image;
    if (!ReadSoundFile(gDataFolder + name, image)) {
      ReportSoundError(TranslateText(u"MIDI読み込みエラー"),
                       FormatText(TranslateText(u"[初期化]MIDIファイル Type%d-%d:%s が見つかりません\n"), 1,
                                  id, name.c_str()));
      SetMidiState(id, -1);
      continue;
    }
    if (gMidiAvailable) MidiAddList(image.data(), int(image.size()), id + 1);
    SetMidiState(id, 1);
  }
  listsScanned = 1;
}

bool SoundManager::LoadSound(int kind, int id) {
  if (kind < 0 || kind > 2 || id == -1) return true;
  if (kind == SOUND_SE ? !SoundEffectsEnabled() : !MusicEnabled()) return true;
  if (id >= SoundListSize(kind) || HandleOf(kind, id) != 0) return true;
  if (kind == SOUND_BGM && MidiStateOf(id) == 1) return false;
  if (id < 0) return false;
  const std::string name = SoundEntryName(kind, id);
  const std::string path = gDataPath + name;
  std::vector<uint8_t> image;
  if (!ReadSoundFile(path, image)) {
    const int type = SoundListType(kind);
    ReportSoundError(
        TranslateText(u"音声ファイル読み込みエラー"),
        name.empty()
            ? FormatText(TranslateText(
                             u"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d "
                             u"のファイル名を読み込もうとしましたが空欄です。ファイル名を設定してください。"),
                         type, id)
            : FormatText(TranslateText(u"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません"), type, id, path.c_str()));
    return false;
  }
  if (kind != SOUND_BGM && HoldsMidiName(name)) {
    ReportSoundError(kind == SOUND_BGS
                         ? TranslateText(u"音声ファイル読み込みエラー  BGSにMIDIが設定されています")
                         : TranslateText(u"音声ファイル読み込みエラー　SEにMIDIが設定されています"),
                     name);
    return false;
  }
  const int handle = CreateSound(*this, kind, std::move(image), kind != SOUND_SE);
  if (handle == -1) return false;
  handleById[kind][id] = handle;
  if (kind == SOUND_SE && ++loadedSeCount > MAX_LOADED_SE) EvictSoundEffects();
  return true;
}

// Frees the SE with the largest eviction value above the threshold while more than 30 were loaded. Nothing
// fills the values yet, so no sound effect is evicted.
void SoundManager::EvictSoundEffects() {
  while (loadedSeCount > MAX_LOADED_SE) {
    int victim = -1;
    int best = EVICTION_THRESHOLD;
    for (const auto& [id, handle] : handleById[SOUND_SE]) {
      if (handle == 0 || id < 0 || size_t(id) >= seEvictionValue.size()) continue;
      if (seEvictionValue[size_t(id)] > best) best = seEvictionValue[size_t(id)], victim = id;
    }
    if (victim < 0 || !FreeSound(SOUND_SE, victim)) return;
    --loadedSeCount;
  }
}

void SoundManager::LoadSoundFile(int kind, int slot, const std::string& fileName) {
  if (kind < 0 || kind > 2) return;
  const std::string path = gDataFolder + fileName;
  std::map<std::string, int>& cache = gSoundFileCache[kind / 2];
  const bool midi = kind == SOUND_BGM && EndsInMidiName(path);
  if (kind == SOUND_BGM) SetMidiState(slot, midi ? 1 : 0);
  if (!midi && cache.count(path)) return;
  std::vector<uint8_t> image;
  if (!ReadNamedSound(path, image)) return;
  if (midi) {
    MidiAddList(image.data(), int(image.size()), slot + 1);
    return;
  }
  if (kind == SOUND_BGM) MidiDeleteListItem(slot + 1);
  const int handle = CreateSound(*this, kind, std::move(image), kind == SOUND_BGM);
  if (handle == -1) return;
  cache[path] = handle;
}

void SoundManager::LoadMusicFile(const std::string& fileName) {
  const std::string path = gDataFolder + fileName;
  std::vector<uint8_t> image;
  if (gSoundFileCache[0].count(path) || !ReadNamedSound(path, image)) return;
  const int handle = CreateSound(*this, SOUND_BGM, std::move(image), true);
  if (handle != -1) gSoundFileCache[0][path] = handle;
}

void SoundManager::ReadLoopTags(int handle, const std::vector<uint8_t>& image) {
  int64_t start = 0, length = 0;
  for (size_t i = 0; i < std::min(image.size(), LOOP_TAG_WINDOW); ++i) {
    if (image[i] != 'L') continue;
    if (TagAt(image, i, "LOOPSTART=")) start = DigitsAt(image, i + 10);
    if (TagAt(image, i, "LOOPLENGTH=")) length = DigitsAt(image, i + 11);
  }
  if (start != 0) loopStartSample[handle] = start;
  if (length != 0) loopEndSample[handle] = start + length;
}
