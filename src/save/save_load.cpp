// Loading a save file: the whole file is verified into its snapshot first (descrambled, header, sections,
// closing byte, checksum); only a verified file is read into the live game or restarts a replay. Reports
// come after the buffer is released, so the flush they start can write.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "data/basic_data.h"
#include "files/contained_path.h"
#include "files/damaged_file.h"
#include "files/save_buffer.h"
#include "files/scramble.h"
#include "files/text_utils.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "save/save_hold.h"
#include "save/save_keys.h"
#include "save/save_manager.h"
#include "save/save_runtime_hooks.h"
#include "state/error_report.h"
#include "state/program_end.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

namespace {

constexpr uint8_t kFrameByte = 0x19;
constexpr uint8_t kUtf8Flag = 0x55;
constexpr int32_t kBodyStart = 20;
constexpr int32_t kMostUnread = 200;
// Offsets of the file are int32: anything larger was not written by this program.
constexpr int64_t kMostSaveBytes = INT32_MAX - 100;

enum class FileRead { kOk, kMissing, kTooLarge };

// The save file of `key`, opened through the contained open: inside the game folder, never a FIFO or a link
// out.
FileRead ReadWholeFile(const std::string& key, std::vector<uint8_t>& bytes) {
  const int fd = OpenContained(gZereFolder, SaveRelativePath(key), O_RDONLY);
  FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!file) {
    if (fd >= 0) close(fd);
    return FileRead::kMissing;
  }
  struct stat st {};
  FileRead result = FileRead::kOk;
  if (fstat(fd, &st) != 0) {
    result = FileRead::kMissing;
  } else if (st.st_size > kMostSaveBytes) {
    result = FileRead::kTooLarge;
  } else {
    bytes.resize(size_t(st.st_size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  }
  std::fclose(file);
  return result;
}

// How a verification ended.
enum class Verdict { kOk, kSilent, kDamaged, kRefused, kChecksum };

}  // namespace

bool SaveManager::ReadSaveHeader() {
  SaveBuffer& b = gSaveBuffer;
  std::string title;
  int16_t version = 0;
  if (!b.ReadText16(title) || !b.ReadShort(version)) return false;
  b.saveVersion = version;
  const std::string game = gBasicData.strings.empty() ? std::string() : gBasicData.String(STRING_TITLE);
  if (title == game && version <= SAVE_VERSION) return true;
  const std::string renamed = RenameDamagedFile(SaveDiskPath(loadingName), ".anotherZere");
  const std::string shown = renamed.empty() ? loadingName : renamed;
  std::string line2 =
      title != game
          ? FormatText(TranslateText(u"異なるゲーム「%s」のセーブデータをロードしようとしました。セーブファイル名を変更します"),
                       EscapedForReport(title).c_str())
          : std::string(TranslateText(
                u"新しい実行ファイルで生成されたセーブデータをロードしようとしました。\n読み込めないためセーブファイル名を変更します。"));
  headerReport_ = {TranslateText(u"【セーブエラー】"), line2,
                   FormatText(TranslateText(u"ファイル 「%s」 を削除して下さい"), shown.c_str())};
  return false;
}

namespace {

bool AllZero(const uint8_t* seeds) { return seeds[0] == 0 && seeds[1] == 0 && seeds[2] == 0; }

// Descrambles the file in gSaveBuffer and reads it into `s` without touching the live game.
Verdict VerifyInto(SaveManager& manager, ZereSnapshot& s) {
  SaveBuffer& b = gSaveBuffer;
  if (b.size <= kBodyStart) return Verdict::kSilent;
  const uint8_t seeds[3] = {b.data[0], b.data[3], b.data[9]};
  ScrambleData(b.data, kBodyStart, b.size, 3, seeds, SCRAMBLE_ONLY, nullptr, "");
  b.textIsUtf8 = b.data[6] == kUtf8Flag ? 1 : 0;
  b.position = kBodyStart;
  uint8_t frame = 0;
  if (!b.ReadByte(frame)) return Verdict::kSilent;
  if (frame != kFrameByte) return Verdict::kDamaged;
  if (!manager.ReadSaveHeader()) return b.overrun ? Verdict::kSilent : Verdict::kRefused;
  gSceneController.currentInterpreter = nullptr;
  s.Load(false);
  if (b.overrun || b.Remaining() > kMostUnread) return Verdict::kDamaged;
  uint8_t closing = 0;
  if (!b.ReadByte(closing) || closing != kFrameByte) return Verdict::kDamaged;
  if (!AllZero(seeds) && ByteChecksum(b.data, kBodyStart, b.position) != b.data[2]) return Verdict::kChecksum;
  return Verdict::kOk;
}

// The live game replaced by the verified file in gSaveBuffer. False when the file held no changeable
// database (the game then ends).
bool ApplyLive() {
  SaveBuffer& b = gSaveBuffer;
  b.position = kBodyStart + 1;
  b.overrun = false;
  std::string title;
  int16_t version = 0;
  b.ReadText16(title);
  b.ReadShort(version);
  b.saveVersion = version;
  LoadLiveGame();
  return !gChangeableDatabase.types.empty();
}

[[noreturn]] void EndWithoutDatabase(SaveBufferHold& hold) {
  gSceneController.stateReplaced = 0;
  gSceneController.sceneState = SCENE_PLAY;
  hold.Release();
  ShowRuntimeError(true,
                   TranslateText(u"マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲームを終了します"),
                   CurrentEventLocation(), "");
  gSceneController.sceneState = SCENE_QUIT;
  EndProgram(1);
}

}  // namespace

void SaveManager::HandleDamaged(const std::string& key) {
  auto found = snapshots.find(key);
  if (found != snapshots.end()) found->second.Reset();
  // Named as the failed save names it, before the rename takes the name away, whatever part is damaged.
  const std::string file = SaveFileNamed(key);
  RenameDamagedFile(SaveDiskPath(key));
  ShowRuntimeError(true, TranslateText(u"セーブデータが破損しています、.brokenファイルに置き換えました"), file,
                   "");
}

bool SaveManager::LoadVerified(const std::string& key, bool applyLive) {
  ZereSnapshot& s = SnapshotOf(key);
  s.Reset();
  std::vector<uint8_t> bytes;
  const FileRead read = ReadWholeFile(key, bytes);
  if (read == FileRead::kMissing) {
    missing[key] = true;
    return false;
  }
  missing[key] = false;
  if (read == FileRead::kTooLarge) {
    HandleDamaged(key);
    return false;
  }
  SaveBufferHold hold;
  gSaveBuffer.BeginRead(std::move(bytes));
  headerReport_.clear();
  const Verdict verdict = VerifyInto(*this, s);
  if (verdict == Verdict::kOk) {
    if (applyLive && !ApplyLive()) EndWithoutDatabase(hold);
    s.variables.owner = &s.system;
    s.system.systemValue24 = 1;
    loaded[key] = true;
    hold.Release();
    return true;
  }
  hold.Release();
  if (verdict != Verdict::kChecksum) s.Reset();
  switch (verdict) {
    case Verdict::kDamaged: HandleDamaged(key); break;
    case Verdict::kRefused:
      if (headerReport_.size() == 3) ShowRuntimeError(true, headerReport_[0], headerReport_[1], headerReport_[2]);
      break;
    case Verdict::kChecksum: HandleDamagedFile(SaveDiskPath(key)); break;
    default: break;
  }
  return false;
}

bool SaveManager::LoadFile(int32_t slot, bool applyLive, bool replay, const std::string& name) {
  const std::string path = SavePath(slot, name);
  if (path.empty()) return false;
  const std::string key = SaveKeyOf(path);
  if (!applyLive && !replay) {
    if (IsLoaded(key)) return true;
    if (IsMissing(key)) return false;
  }
  if (SaveBufferHeld()) return false;
  loadingName = key;
  gSaveBuffer.overrun = false;
  if (!LoadVerified(key, applyLive)) return false;
  if (replay) {
    gSceneController.sceneState = SCENE_TITLE;
    if (gSaveRuntimeHooks.startReplay) gSaveRuntimeHooks.startReplay(SnapshotOf(key).replay.Get());
  } else if (applyLive) {
    gSystem.lastSaveSlot = slot;
    Clear();
  }
  return true;
}
