#include "files/data_location.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/contained_path.h"
#include "files/download_merge.h"
#include "files/file_layer.h"
#include "files/held_folder.h"
#include "files/key_file.h"
#include "files/path_case.h"
#include "files/probe_archive.h"
#include "files/scramble.h"
#include "files/unreadable_file.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/hooks.h"

std::string gArchiveExtension = ".tarv";

namespace {

bool StopWith(const std::string& text) {
  platform::ShowMessageBox("Error!", text, platform::MB_KIND_OK);
  return false;
}

// Probes the archives of the data folder. False after a stopping message; `kind` is the kind they share, or
// PROBE_FOLDER when there is none.
bool ScanDataFolder(const DataFolders& folders, const std::string& extension, int& kind) {
  kind = PROBE_FOLDER;
  std::string kindName;
  for (const std::string& name :
       ListFilesWithExtension(folders.gameFolder, folders.DataFolderBelowGame(), extension)) {
    int probe = ProbeContainedArchive(folders.gameFolder, folders.DataFolderBelowGame() + name);
    if (IsArchiveKind(probe)) {
      if (kind != PROBE_FOLDER && probe != kind) {
        return StopWith(FormatText(
            TranslateText(
                u"以下の2つの暗号化データの種類が異なります。\r\n暗号化のバージョンが統一されていなければデー"
                u"タを読み込むことはできません。\r\n起動を中断します。\r\n\r\n %s\r\n\r\n %s"),
            kindName.c_str(), name.c_str()));
      }
      kind = probe;
      kindName = name;
    } else if (probe == PROBE_UNKNOWN_TAG) {
      return StopWith(
          FormatText(TranslateText(u"以下の暗号化データは、現在の zere では\r\n動作させられない未知の"
                                   u"バージョンのため読み込めません。\r\n起動を中断します。\r\n\r\n %s"),
                     name.c_str()));
    } else if (probe == PROBE_OLD_VERSION) {
      return StopWith(
          FormatText(TranslateText(u"以下の暗号化データは、古すぎるフォーマットのため\r\n読み込むことがで"
                                   u"きませんでした。\r\n起動を中断します。\r\n\r\n %s"),
                     name.c_str()));
    }
  }
  return true;
}

// The folder (or file) that every later read or write of the game trusts, `name` below the game folder,
// must lie inside it: a data folder, data archive or save folder that leads out would half-work (its data
// read here, its images and sounds refused there), so start-up stops and names it. Links and mount points
// inside the folder are fine; a missing name is left to the steps that need it. The command line's data
// folder counts from the game folder, whatever slashes lead it.
bool CheckInsideGameFolder(const DataFolders& folders, std::string_view name) {
  const std::string_view relative = name.substr(std::min(name.find_first_not_of('/'), name.size()));
  if (ResolveContained(folders.gameFolder, relative)) return true;
  return StopWith(FormatText(
      TranslateText(u"以下のフォルダまたはファイルはゲームフォルダの外を指しているため、起動を中止し"
                    u"ます。\r\n\r\n %s"),
      (folders.gameFolder + std::string(relative)).c_str()));
}

// The game folder's real path, which an absolute link inside it is checked against, is read through /proc;
// without it such links would fail without a word, so start-up stops and says why.
bool CheckDescriptorsReadable(const std::string& gameFolder) {
  const HeldFolderRef held = HeldFolderFor(gameFolder);
  // A game folder that does not open is reported by the steps that read it.
  return !held || !held->real.empty() || StopWith(TranslateText(u"/proc が使えないため、ファイルの場所を確かめられません。起動を中止"
                                         u"します。/proc をマウントしてから起動してください。"));
}

}  // namespace

int FolderOpenError(const std::string& gameFolder, std::string_view relative) {
  errno = 0;
  const int fd = OpenContained(gameFolder, relative, O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    close(fd);
    return 0;
  }
  return errno != 0 ? errno : ENOENT;
}

std::string UnopenedFolderLine(const std::string& folder, int error) {
  if (error == 0 || error == ENOENT) return "";
  const char* reason = std::strerror(error);
  return "\r\n\r\n" + FormatText(TranslateText(u"%s を開けません： %s"), folder.c_str(), reason);
}

bool LocateGameData(const DataFolders& folders, const std::string& extension, DataLocation& location) {
  location = DataLocation{};
  location.extension = extension;
  const std::string key1 = ReadArchiveKeyFile(folders, -1, location.extension);
  if (!CheckInsideGameFolder(folders, folders.DataFolderStem() + location.extension)) return false;
  const std::string archive = folders.gameFolder + folders.DataFolderStem() + location.extension;
  const std::string below = folders.DataFolderBelowGame();
  int kind = ProbeContainedArchive(
      folders.gameFolder, below.substr(0, below.empty() ? 0 : below.size() - 1) + location.extension);
  // A data folder that may not be opened (or a folder on its way, or the data archive where the folder is
  // missing) is as good as missing: the box says why.
  const std::string unopened = kind == PROBE_MISSING || kind == PROBE_FOLDER
                                   ? UnreadableLine(folders.gameFolder, below, location.extension)
                                   : std::string();
  if (kind == PROBE_MISSING || !unopened.empty()) {
    const std::string missing = FormatText(
        TranslateText(u"以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\r\n\r\n %s"),
        folders.DataPath().c_str());
    return StopWith(missing + unopened);
  }
  if (kind == PROBE_UNKNOWN_TAG) {
    return StopWith(FormatText(
        TranslateText(u"以下のゲームデータの読み込みに失敗しました。起動を中止します。\r\n\r\n %s"),
        archive.c_str()));
  }
  if (kind == PROBE_NOT_ARCHIVE || kind == PROBE_OLD_VERSION) {
    return StopWith(
        FormatText(TranslateText(u"以下のゲームデータが古すぎるバージョンで読み込めないか、\r\nゲームデータ"
                                 u"と認識できませんでした。起動を中止します。\r\n\r\n %s"),
                   archive.c_str()));
  }
  std::string folderKey;
  if (kind == PROBE_FOLDER) {
    folderKey = ReadArchiveKeyFile(folders, 0, location.extension);
    if (!ScanDataFolder(folders, location.extension, kind)) return false;
  }
  location.kind = kind;
  if (kind == ARCHIVE_KIND_UNTAGGED) {
    location.keyString = folderKey.empty() ? BuiltInArchiveKey(kind) : folderKey;
  } else if (IsArchiveKind(kind)) {
    location.keyString = BuiltInArchiveKey(kind);
  } else {
    location.keyString = key1;
  }
  return true;
}

bool StartDataLocation(const DataFolders& folders) {
  SetFileLayerGameFolder(folders.gameFolder);
  SetUseArchives(true);
  if (!CheckDescriptorsReadable(folders.gameFolder) ||
      !CheckInsideGameFolder(folders, folders.DataFolderStem()) || !CheckInsideGameFolder(folders, "Save"))
    return false;
  MergeDownloadedData(folders);
  DataLocation location;
  if (!LocateGameData(folders, gArchiveExtension, location)) return false;
  gArchiveExtension = location.extension;
  SetArchiveExt(std::string_view(gArchiveExtension).substr(gArchiveExtension.empty() ? 0 : 1));
  SetArchiveKeyString(&location.keyString);
  SetArchivePriority(false);
  // The key does not stay in memory longer than needed.
  ScrambleRandom random(uint32_t(location.keyString.size()));
  for (char& c : location.keyString) c = char(random.Next());
  return true;
}

bool StartDataLocation() { return StartDataLocation(CurrentDataFolders()); }
