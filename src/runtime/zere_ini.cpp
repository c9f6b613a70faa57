#include "runtime/zere_ini.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "files/contained_path.h"
#include "files/error_log.h"
#include "files/exe_folder.h"
#include "files/game_file.h"
#include "files/held_folder.h"
#include "files/leading_number.h"
#include "files/replace_file.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "messages/utf16_to_utf8.h"
#include "platform/hooks.h"
#include "platform/start_undo.h"
#include "runtime/both_languages.h"
#include "state/zere_ini_settings.h"

namespace {

constexpr std::u16string_view kFormat =
    u"[DEFAULT]\r\nStart=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d  # 0:SE･BGMなし 1:SEのみ "
    u"2:BGMのみ 3:SE+BGMあり\nFrameSkip=%d\nProxy=%s\nProxyPort=%s\nScreenShotFlag=%d\nF12_Reset=%d\n"
    u"Display_Number=%d\nOld_DirectX_Use=%d\nClipBoard_Use=%d\nMainText_to_ClipBoard=%d\n"
    u"SelectedText_to_ClipBoard_F2=%d\n";
constexpr size_t kNumberRoom = 11;  // the longest int32_t, "-2147483648"
constexpr size_t kNumbers = 13;

// The format as the C library takes it, every line ended by one CR LF (the format mixes one CR LF with plain
// LFs).
std::string LibcFormat(std::string format) {
  format.erase(std::remove(format.begin(), format.end(), '\r'), format.end());
  return ToCrLf(ToLibcFormat(format));
}

// What the end of the run needs to write the file without new memory.
struct PreparedEnd {
  // The file's folder: the held game folder, whose descriptor the run keeps anyway, or else (tools and tests
  // that hold none) a descriptor of its own.
  bool inHeldGameFolder = false;
  std::unique_ptr<ContainedTarget> target;
  std::string name;  // the file's name in that folder
  BothLanguages formats;
  std::string temporary;  // room for the temporary file's name
  std::string text;       // room for the longest text
  // The file as start-up found it, put back when a signal ends the start (none when `existed` is false);
  // nothing is put back when it could not be read.
  bool undoable = false;
  bool existed = false;
  std::string before;
  int undoFolder = -1;  // the folder's descriptor, taken beforehand (the held folders' table takes a lock)
};
PreparedEnd gPreparedEnd;
// Set once start-up wrote the file, before the write.
std::atomic<bool> gWrittenSinceRead{false};

bool SameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  return a >= 0 && b >= 0 && fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The folder that the end and the undo write in, or -1.
int PreparedFolder(const PreparedEnd& end) {
  return end.inHeldGameFolder ? GameFolderDescriptor() : end.target ? end.target->Folder() : -1;
}

// From a quit signal's handler before the first frame: the file as it was before start-up wrote it, or no
// file where there was none. Only calls that are safe in the handler, within the room made beforehand.
void PutBackZereIni() {
  PreparedEnd& end = gPreparedEnd;
  const int folder = end.undoFolder;
  if (!gWrittenSinceRead.load() || !end.undoable || folder < 0) return;
  if (end.existed) {
    ReplaceFileInPlaceAt(folder, end.name, end.before, end.temporary);
  } else {
    RemoveAt(folder, end.name);
  }
}

// `read` is false when the file could not be read; `bytes` are what was read.
void PrepareEnd(bool read, const std::vector<uint8_t>& bytes) {
  PreparedEnd ready;
  struct stat st {};
  ready.existed = read;
  ready.undoable = read || (!StatContained(GetExeFolder(), "Zere.ini", st) && errno == ENOENT);
  ready.before.assign(bytes.begin(), bytes.end());
  ready.formats.Make(kFormat);
  ready.formats.japanese = LibcFormat(std::move(ready.formats.japanese));
  ready.formats.english = LibcFormat(std::move(ready.formats.english));
  ready.target = std::make_unique<ContainedTarget>(GetExeFolder(), "Zere.ini");
  ready.name = ready.target->Name();
  ready.inHeldGameFolder = SameFile(ready.target->Folder(), GameFolderDescriptor());
  if (ready.inHeldGameFolder) ready.target.reset();
  ready.undoFolder = PreparedFolder(ready);
  ready.temporary.reserve(TemporaryNameSize(ready.name));
  ready.text.reserve(std::max(ready.formats.japanese.size(), ready.formats.english.size()) +
                     kNumbers * kNumberRoom + gProxy.size() + gProxyPort.size());
  gPreparedEnd = std::move(ready);
  gWrittenSinceRead.store(false);
  platform::SetStartUndo(&PutBackZereIni);
}

// The number after the first `key`, read from at most `width` characters (0: to the end of the text).
int32_t FindNumber(std::string_view text, std::string_view key, size_t width, int32_t fallback) {
  size_t at = text.find(key);
  if (at == std::string_view::npos) return fallback;
  std::string_view value = text.substr(at + key.size());
  return LeadingNumber(width ? value.substr(0, width) : value, BLANKS_WHITE_SPACE);
}

// The text after the first `key` up to the line end; a CR before the LF is dropped when one is there.
std::string FindString(std::string_view text, std::string_view key) {
  size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  std::string_view value = text.substr(at + key.size());
  value = value.substr(0, value.find('\n'));
  if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
  return std::string(value);
}

// The file's text as the reader sees it: up to its first NUL, without any blank.
std::string ReaderView(std::string_view text) {
  text = text.substr(0, std::min<size_t>(text.size(), ZERE_INI_MAX_BYTES));
  text = text.substr(0, text.find('\0'));
  std::string out(text);
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

}  // namespace

int ReadZereIniText(std::string_view fileText, int32_t& start, int32_t& softMode, int32_t& windowMode,
                    int32_t& sound, int32_t& frameSkip) {
  const std::string text = ReaderView(fileText);
  start = FindNumber(text, "Start=", 0, 0);
  softMode = FindNumber(text, "SoftModeFlag=", 1, 0);
  windowMode = FindNumber(text, "WindowModeFlag=", 2, 1);
  sound = FindNumber(text, "SEandBGM=", 1, 3);
  frameSkip = FindNumber(text, "FrameSkip=", 1, 0);
  gProxy = FindString(text, "Proxy=");
  gProxyPort = FindString(text, "ProxyPort=");
  gScreenShotFlag = FindNumber(text, "ScreenShotFlag=", 1, 1);
  gF12Reset = FindNumber(text, "F12_Reset=", 1, 1);
  gDisplayNumber = FindNumber(text, "Display_Number=", 1, 0);
  gOldDirectXUse = FindNumber(text, "Old_DirectX_Use=", 1, 0);
  gClipBoardUse = FindNumber(text, "ClipBoard_Use=", 1, 1);
  gMainTextToClipBoard = FindNumber(text, "MainText_to_ClipBoard=", 1, 0);
  gSelectedTextToClipBoardF2 = FindNumber(text, "SelectedText_to_ClipBoard_F2=", 1, 0);
  return 1;
}

int ReadZereIni(int32_t& start, int32_t& softMode, int32_t& windowMode, int32_t& sound, int32_t& frameSkip) {
  std::vector<uint8_t> bytes;
  errno = 0;
  const bool read = ReadGameNamedFile(GetExeFolder() + "Zere.ini", bytes);
  if (!read) bytes.clear();
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ReadZereIniText(text, start, softMode, windowMode, sound, frameSkip);
  PrepareEnd(read, bytes);  // a refusal here leaves the file unread, and no end replaces it
  gZereIniRead = true;
  return 1;
}

bool WriteZereIni(int32_t start, int32_t frameSkip) {
  // An interface language without a catalogue must not turn the settings into its miss text.
  std::string format = TranslateText(kFormat);
  if (format == TRANSLATE_MISS_TEXT) format = Utf16ToUtf8(kFormat);
  const std::string text =
      FormatText(LibcFormat(std::move(format)).c_str(), start, gSoftModeFlag, gWindowMode, gSEandBGM,
                 frameSkip, gProxy.c_str(), gProxyPort.c_str(), gScreenShotFlag, gF12Reset, gDisplayNumber,
                 gOldDirectXUse, gClipBoardUse, gMainTextToClipBoard, gSelectedTextToClipBoardF2);
  int error = 0;
  bool written = false;
  {
    // A quit signal before the first frame puts the file back once this write is over.
    const platform::DeferredQuitSignals deferred;
    gWrittenSinceRead.store(true);
    written = ReplaceFileBytes(text, GetExeFolder() + "Zere.ini", &error);
  }
  if (written) return true;
  LogWriteFailure("settings", GetExeFolder() + "Zere.ini", error);
  platform::ShowMessageBox(
      TranslateText(u"書き込みエラー"),
      TranslateText(u"Zere.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"),
      platform::MB_KIND_OK);
  return false;
}

bool WriteZereIniWithoutMemory(int32_t start, int32_t frameSkip) {
  PreparedEnd& end = gPreparedEnd;
  const int folder = PreparedFolder(end);
  if (!gZereIniRead || folder < 0) return false;
  const std::string& format = gLanguage == 1 ? end.formats.english : end.formats.japanese;
  std::string& text = end.text;
  text.resize(text.capacity());  // within the room made: no allocation
  const int length = std::snprintf(text.data(), text.size() + 1, format.c_str(), start, gSoftModeFlag,
                                   gWindowMode, gSEandBGM, frameSkip, gProxy.c_str(), gProxyPort.c_str(),
                                   gScreenShotFlag, gF12Reset, gDisplayNumber, gOldDirectXUse, gClipBoardUse,
                                   gMainTextToClipBoard, gSelectedTextToClipBoardF2);
  if (length < 0 || size_t(length) > text.size()) return false;
  text.resize(size_t(length));
  const platform::DeferredQuitSignals deferred;  // a start ended by a signal puts the file back after it
  return ReplaceFileInPlaceAt(folder, end.name, text, end.temporary);
}
