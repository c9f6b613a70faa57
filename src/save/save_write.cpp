// Writing a snapshot into its save file: both passes of the save writer, the scrambled body, the header,
// and the replacement of the file through a temporary file.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>

#include "data/basic_data.h"
#include "data/database_save.h"
#include "files/contained_path.h"
#include "files/replace_file.h"
#include "files/safe_path.h"
#include "files/save_buffer.h"
#include "files/scramble.h"
#include "messages/translate.h"
#include "platform/log.h"
#include "platform/system/memory.h"
#include "save/save_hold.h"
#include "save/save_keys.h"
#include "save/save_manager.h"
#include "save/save_runtime_hooks.h"
#include "state/error_report.h"
#include "state/startup_globals.h"

namespace {

constexpr uint8_t kFrameByte = 0x19;
constexpr uint8_t kUtf8Flag = 0x55;
constexpr int32_t kHeaderBytes = 20;
constexpr int64_t kSpareDiskBytes = 200;

int gBufferHolds = 0;

void WriteBody(ZereSnapshot& s) {
  SaveBuffer& b = gSaveBuffer;
  b.position = kHeaderBytes;
  b.WriteByte(kFrameByte);
  WriteSaveHeader();
  s.map.Save(b);
  SaveSystemState(s.system);
  s.variables.Save();
  s.player.Save(b);
  s.pictures.Save(b);
  SaveChangeableDb(s.database);
  b.WriteByte(0);  // no input record
  b.WriteByte(kFrameByte);
  s.system.systemValue24 = 1;
}

// The seeds and the filler: any random bytes; three zero seeds would leave the body plain.
void FillHeader(uint8_t* data, int32_t size, const std::string& key) {
  std::mt19937 random(uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
  uint8_t seeds[3];
  for (uint8_t& seed : seeds) seed = uint8_t(random());
  if (seeds[0] == 0 && seeds[1] == 0 && seeds[2] == 0) {
    for (uint8_t& seed : seeds) seed = uint8_t(random());
  }
  uint8_t checksum = 0;
  ScrambleData(data, kHeaderBytes, size, 3, seeds, SCRAMBLE_WRITE, &checksum, key);
  for (int32_t i = 0; i < kHeaderBytes; ++i) data[i] = uint8_t(random());
  data[0] = seeds[0];
  data[3] = seeds[1];
  data[9] = seeds[2];
  data[2] = checksum;
  data[8] = 0;
  data[6] = kUtf8Flag;
}

enum class WriteFailure { kNone, kDiskFull, kCannotCreate };

// The free space is that of the file system the file goes to (a save folder may lie on another one than the
// game folder), and a write that the disk refuses as full counts as a full disk too. `error`: the errno of
// the failed step (0 when none is known).
WriteFailure WriteBuffer(const std::string& key, int32_t size, int& error) {
  int folderError = 0;
  CreatePathFolders(SaveRelativePath(key), gZereFolder, &folderError);
  errno = 0;
  const ContainedTarget target(gZereFolder, SaveRelativePath(key));
  if (!target) {
    // A save folder that could not be made is missing now: the refusal to make it is the reason.
    error = folderError != 0 ? folderError : errno;
    return WriteFailure::kCannotCreate;
  }
  const int64_t free = platform::GetFreeDiskSpace(target.Folder());
  if (free >= 0 && free < int64_t{size} + kSpareDiskBytes) return WriteFailure::kDiskFull;
  const std::string_view bytes(reinterpret_cast<const char*>(gSaveBuffer.data), size_t(size));
  if (ReplaceFileAt(target.Folder(), target.Name(), bytes, &error)) return WriteFailure::kNone;
  return error == ENOSPC || error == EDQUOT ? WriteFailure::kDiskFull : WriteFailure::kCannotCreate;
}

// The box names no cause (it speaks of access rights): the system's reason goes to standard error.
void ReportWriteFailure(int mode, WriteFailure failure, const std::string& key, int error) {
  if (mode != SAVE_WRITE_REPORT && mode != SAVE_WRITE_FRAME_END) return;
  const std::string file = SaveFileNamed(key);
  if (error != 0) platform::LogNotice("save: cannot write " + file + ": " + std::strerror(error));
  std::string location =
      mode == SAVE_WRITE_REPORT ? CurrentEventLocation() : std::string(TranslateText(kFrameEndLocation));
  if (failure == WriteFailure::kDiskFull) {
    ShowRuntimeError(false, TranslateText(u"セーブ処理エラー：ハードディスク容量が足りませんでした"),
                     TranslateText(u"不要なデータを削除して、ファイル容量を増やしてください"), location);
  } else {
    ShowRuntimeError(
        false,
        TranslateText(
            u"エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください"),
        file, location);
  }
}

}  // namespace

const char16_t kFrameEndLocation[] = u"セーブデータへの変数の書き込み(フレーム終了時処理)";

SaveBufferHold::SaveBufferHold() { ++gBufferHolds; }
SaveBufferHold::~SaveBufferHold() { Release(); }
void SaveBufferHold::Release() {
  if (!held_) return;
  held_ = false;
  gSaveBuffer.Release();
  --gBufferHolds;
}

bool SaveBufferHeld() { return gBufferHolds > 0; }

bool WriteSaveHeader() {
  const std::string title = gBasicData.strings.empty() ? std::string() : gBasicData.String(STRING_TITLE);
  gSaveBuffer.saveVersion = SAVE_VERSION;
  gSaveBuffer.WriteText16(title);
  gSaveBuffer.WriteShort(SAVE_VERSION);
  return true;
}

bool SaveManager::WriteFile(int mode, const std::string& name) {
  const std::string key = SaveKeyOf(name);
  ZereSnapshot& s = SnapshotOf(key);
  pending.erase(name);
  pending.erase(key);
  if (SaveBufferHeld()) return false;  // a load holds the buffer; never reached from the flush
  WriteFailure failure = WriteFailure::kCannotCreate;
  int error = 0;
  // A short counts the pictures: more would wrap, so such a save fails and the old file stays.
  if (s.pictures.pictures.size() <= size_t(INT16_MAX)) {
    SaveBufferHold hold;
    SaveBuffer& b = gSaveBuffer;
    b.BeginMeasure();
    WriteBody(s);
    b.BeginWrite();
    WriteBody(s);
    const int32_t size = b.position;
    if (!b.overrun) {
      FillHeader(b.data, size, key);
      failure = WriteBuffer(key, size, error);
    }
  }
  if (failure == WriteFailure::kNone) {
    loaded[key] = true;
    missing[key] = false;
    return true;
  }
  ReportWriteFailure(mode, failure, key, error);
  return false;
}
