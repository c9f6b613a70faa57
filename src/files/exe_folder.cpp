/*
 * Picks the folder that file operations start from: gZereFolder when it is set, otherwise the
 * executable's folder, asked for again on each call.
 */
#include "files/exe_folder.h"

#include "files/utf16_codec.h"
#include "platform/process.h"
#include "state/startup_globals.h"

std::string GetExeFolder() { return gZereFolder.empty() ? platform::GetExecutableFolder() : gZereFolder; }

std::u16string GetExeFolderW() { return Utf8ToUtf16(GetExeFolder()); }

std::string GetBaseFolder(const std::string& folder, int kind) {
  if (kind == 0 || kind == 2) return folder;
  if (kind == 1) return GetExeFolder();
  return {};
}
