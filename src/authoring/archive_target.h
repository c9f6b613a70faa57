#pragma once
// Where a packed archive is written: the file its path leads to through links, replaced through a locked
// temporary beside that file, which a signal handler can remove.

#include <string>
#include <string_view>

namespace test {

// The file a path leads to, as its folder and its name there.
struct ArchiveTarget {
  std::string folder;
  std::string name;
  bool exists = false;
  unsigned mode = 0;  // the existing file's permission bits
};

// Follows links from `path` to the file they lead to (the last one may name nothing yet). 0 with the reason
// in `error` when that is not a regular file (a device, a FIFO, a folder) or cannot be reached.
int ResolveArchiveTarget(const std::string& path, ArchiveTarget& target, std::string& error);

// The base of a temporary's name for the target `name`: the name itself, cut (at a character's start) so
// that the temporary's whole name stays within the system's limit of 255 bytes.
std::string ArchiveTemporaryBase(std::string_view name);

// A fresh name for a temporary of `base`: "<base>.tmp-" and six letters or digits, drawn anew at each call
// (its creator passes over a name that is taken).
std::string NewTemporaryName(std::string_view base);

// True for the name of a temporary that packing into the target `name` makes (a running pack's or one left
// by a killed pack).
bool IsArchiveTemporaryOf(std::string_view temporary, std::string_view name);

// True when the file `name` in the open folder `folder` (not followed when a link) is a temporary a pack made:
// it carries the mark every pack's temporary carries, a running pack's or a killed one's, whatever its bytes.
bool IsPackTemporaryAt(int folder, const std::string& name);

// Removes the temporaries of `base` (ArchiveTemporaryBase) in `folder` that killed packs left: those a pack
// marked and no running pack holds. Files of others named alike stay.
void RemoveKilledPackTemporaries(int folder, const std::string& base);

// Removes the temporary of the pack in progress, if any. Safe in a signal handler.
void RemoveArchiveTemporaryNow();

}  // namespace test
