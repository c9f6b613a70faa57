#pragma once
// The names of a folder's files as an archive holds them: each in the archive's code page, every character
// of it one character there, or refused.

#include <cstdint>
#include <string>

namespace authoring {

// A name the archive may hold: relative, no empty, "." or ".." part, no "\\" (a separator to the runtime).
bool IsSafeArchiveName(const std::string& path);

// The characters of a name that come back from the code page spelled otherwise ("〜 stored as ～" in 932),
// joined by ", "; empty when every character comes back as it is.
std::string Respellings(const std::string& name, uint32_t codePage);

// `relative` (UTF-8, "/" between folders) in the archive's code page into `converted`. 0 with the reason in
// `error` when it cannot be written there, or when a character would become a separator or another ASCII
// character ("¥" becomes "\\" in 932), which would make it another name.
int ArchiveNameOf(const std::string& relative, uint32_t codePage, std::string& converted, std::string& error);

}  // namespace authoring
