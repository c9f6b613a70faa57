// Command 122's file operations: a text file read into the target (5), the target written to a text file
// (6), a folder's entry names (7) and a file as Base64 (14). Every name is taken relative to the game
// folder and must stay inside it; letter case of existing names is ignored; the current folder never changes.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "data/basic_data.h"
#include "data/event_command.h"
#include "files/beneath.h"
#include "files/contained_path.h"
#include "files/exe_folder.h"
#include "files/game_file.h"
#include "files/replace_file.h"
#include "files/safe_path.h"
#include "files/text_conversion.h"
#include "files/text_utils.h"
#include "files/web_encoding.h"
#include "interpreter/string_operation.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "state/startup_globals.h"
#include "text/decompile_text.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";
constexpr int32_t kOptionUtf8Bom = 1, kOptionCodePage = 2;

std::string OutsideText() {
  return TranslateText(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
}
std::string AbsoluteText() {
  return TranslateText(u"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。");
}

bool HasDriveOrParent(const std::string& name) {
  return name.find(':') != std::string::npos || name.find("..") != std::string::npos;
}

// The encoding option (integer argument 4), 0 when the command has none.
int32_t Option(const StringOperation& op) { return op.c.args.size() >= 5 ? op.c.Arg(4) : 0; }

bool StartsWithBom(const std::string& text) { return text.compare(0, kBom.size(), kBom) == 0; }

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

// The game file's bytes up to the first NUL; false when it cannot be opened.
bool ReadGameFileText(const std::string& name, std::string& text) {
  std::vector<uint8_t> bytes;
  if (!ReadGameNamedFile(name, bytes)) return false;
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
  text.assign(bytes.begin(), end);
  return true;
}

// A name that reads may use: no drive colon, no "..", no leading separator, and nothing that leads out of
// the game folder through a link. Refusals are told in test play.
bool AcceptReadName(const std::string& name) {
  if (IsReadablePath(name)) return true;
  if (gTestPlay) ShowRuntimeError(true, AbsoluteText(), OutsideText(), CurrentEventLocation());
  return false;
}

// The file's text as UTF-8, without its signature.
std::string ToUtf8(std::string text, int32_t option) {
  const bool codePage = option != 0 ? option == kOptionCodePage : !IsValidUtf8(text.c_str());
  if (gBasicData.utf8 != 1 || (!StartsWithBom(text) && codePage))
    text = CodePageToUtf8(text, CurrentLocaleName());
  if (StartsWithBom(text)) text.erase(0, kBom.size());
  return text;
}

bool IsBasicDataFile(const std::string& name) {
  const std::string upper = Upper(name);
  const bool inBasicData =
      upper.find("BASICDATA\\") != std::string::npos || upper.find("BASICDATA/") != std::string::npos;
  return inBasicData &&
         (upper.find(".DAT") != std::string::npos || upper.find(".PROJECT") != std::string::npos);
}

// The game's own data files, which a Base64 read must not hand out, by the ending of the name as given. A
// spelling that ends otherwise (a final separator or ".") names a folder, which the read opens no file for.
bool IsProtectedDataFile(const std::string& name) {
  static const char* const kEndings[] = {
      "commonevent.dat",   "database.dat",    "database.project",    "cdatabase.dat",
      "cdatabase.project", "sysdatabase.dat", "sysdatabase.project", ".mps"};
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return std::any_of(std::begin(kEndings), std::end(kEndings), [&](const char* ending) {
    const std::string e = ending;
    return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
  });
}

// Entry names of a folder below the game folder in the order the system lists them, "." and ".." left out.
std::string FolderEntries(const std::string& name) {
  const int fd = OpenContained(GetExeFolder(), name, O_PATH | O_DIRECTORY);
  std::vector<std::string> names;
  const bool listed = fd >= 0 && ListFolderAt(fd, names);
  if (fd >= 0) close(fd);
  if (!listed) return "<<ERROR>>";
  std::string list;
  for (const std::string& entry : names) list += (list.empty() ? "" : "\n") + entry;
  return list;
}

// Whether the name names a folder inside the game folder.
bool IsFolder(const std::string& name) {
  struct stat st;
  return StatContained(GetExeFolder(), name, st) && S_ISDIR(st.st_mode);
}

}  // namespace

ContainedName ReadableName(const std::string& name) {
  if (HasDriveOrParent(name)) return {};
  return ResolveContained(GetExeFolder(), name);
}

bool IsReadablePath(const std::string& name) { return bool(ReadableName(name)); }

bool ReadFileOrQuery(StringOperation& op) {
  if (op.source.compare(0, 2, "<<") == 0 && AnswerQuery(op)) return true;
  const std::string name = DecompileText(op.source);
  if (!AcceptReadName(name)) return false;
  std::string text;
  const bool read = ReadGameFileText(name, text);
  op.source = read ? ToUtf8(std::move(text), Option(op)) : "<NoFile>";
  return true;
}

bool WriteTextFile(StringOperation& op) {
  const std::string location = CurrentEventLocation();
  if (op.source.empty() && gTestPlay) {
    ShowRuntimeError(
        true,
        TranslateText(u"[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"),
        location, "");
    return false;
  }
  if (HasDriveOrParent(op.source)) {
    if (gTestPlay) ShowRuntimeError(true, AbsoluteText(), OutsideText(), location);
    return false;
  }
  const std::string name = DecompileText(op.source);
  if (!IsSafeRelativePath(name, 1)) {
    ShowRuntimeError(true, OutsideText(), op.source, location);
    return false;
  }
  CreatePathFolders(name, GetExeFolder());
  if (IsBasicDataFile(name)) {
    ShowRuntimeError(true,
                     TranslateText(u"【文字列操作】Basicdataと名の付くフォルダ内に.datや."
                                   u"projectファイルを出力することはできません。"),
                     name, location);
    return false;
  }
  std::string text = DecompileText(op.current);
  if (gBasicData.utf8 != 1) text = Utf8ToCodePage(text.c_str(), CurrentLocaleName());
  if (Option(op) == kOptionUtf8Bom && !StartsWithBom(text)) text.insert(0, kBom);
  const ContainedTarget target(GetExeFolder(), name);
  if (!target || !ReplaceFileAt(target.Folder(), target.Name(), ReplaceAll(text, "\n", "\r\n"))) {
    ShowRuntimeError(true, TranslateText(u"【テキスト出力】 ファイルを出力できませんでした。"),
                     TranslateText(u"フォルダが存在しないか、アクセス制限されている可能性があります"), name);
  }
  return false;
}

// An unsafe name becomes "<<ERROR>>", which the folder test then finds missing: test play reports both.
bool ListFolder(StringOperation& op) {
  std::string name = DecompileText(op.source);
  if (!name.empty() && !IsSafeRelativePath(name, 1)) {
    if (gTestPlay) ShowRuntimeError(true, AbsoluteText(), name, CurrentEventLocation());
    name = "<<ERROR>>";
  }
  if (!name.empty() && !IsFolder(name)) {
    if (gTestPlay) {
      ShowRuntimeError(
          true,
          TranslateText(
              u"[文字列操作]ﾃｽﾄ専用ｴﾗｰ:"
              u"指定されたフォルダが存在しないか、暗号化データ内のファイルリストは読み込めません。"),
          name, CurrentEventLocation());
    }
    name = "<<ERROR>>";
  }
  std::replace(name.begin(), name.end(), '\x01', '\\');
  op.source = name != "<<ERROR>>" && IsFolder(name) ? FolderEntries(name) : "<<ERROR>>";
  return true;
}

bool ReadFileAsBase64(StringOperation& op) {
  const std::string name = DecompileText(op.source);
  if (!AcceptReadName(name)) return false;
  if (IsProtectedDataFile(name)) {
    ShowRuntimeError(
        true,
        TranslateText(u"【文字列操作】セキュリティの都合で、Base64読込では以下のファイルを読み込めません。"),
        name, CurrentEventLocation());
    return false;
  }
  std::vector<uint8_t> bytes;
  const bool read = ReadGameNamedFile(name, bytes);
  op.source = read ? EncodeBase64(bytes.data(), bytes.size()) : "<NoFile>";
  return true;
}
