#pragma once
// Whole-file replacement that never leaves a half-written file: the bytes go to a temporary file beside the
// target, every write is checked, the file is flushed to disk and closed, then renamed over the target and
// the folder flushed, so that after a crash the old file or the new one is there, whole.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

// Writes `bytes` to the file `name` in the open folder `folder` through a temporary file beside it. False
// when any step fails; the temporary file is then deleted and the old file (if any) stays as it was, and
// `error` (when given) holds the errno of the failed step. Temporary files that earlier writes of `name` left
// when they were killed midway are deleted first; one that a running writer holds (another copy of the game)
// stays.
bool ReplaceFileAt(int folder, const std::string& name, std::string_view bytes, int* error = nullptr);

// ReplaceFileAt without allocating, for an end of the run that has no memory left: `temporary` holds room for
// TemporaryNameSize(name) bytes and receives the temporary file's name; left temporaries are not swept.
bool ReplaceFileInPlaceAt(int folder, const std::string& name, std::string_view bytes, std::string& temporary,
                          int* error = nullptr);
size_t TemporaryNameSize(const std::string& name);

// Deletes the temporary files of killed writes in the open folder `folder`: those of `base`
// ("<base>.tmp-XXXXXX"), or every one when `base` is empty. A temporary file whose lock is held (a write in
// progress, here or in another process) is left, and so is a plain file that does not begin with `mark`
// when one is given (the mark its writer puts first: a file of another's named alike is kept).
void RemoveLeftTemporariesAt(int folder, std::string_view base, std::string_view mark = {});

// True for a temporary file's name: "<base>.tmp-" and six letters or digits, any non-empty base when `base`
// is empty.
bool IsTemporaryName(std::string_view name, std::string_view base);

// Creates a fresh temporary file "<name>.tmp-XXXXXX" in `folder`, never through a name already there (a
// planted file or link); its name goes to `temporary`. The descriptor (write only), or -1. The file is locked
// (flock) through the descriptor, so no sweep removes it until every copy of the descriptor is closed: keep
// one open until the file is renamed or removed.
int CreateTemporaryAt(int folder, const std::string& name, std::string& temporary);

// The lock that a writer holds on its temporary file, taken on `fd`, the new file `name` in `folder` just
// created: false when another holds it or the name no longer leads to it (a sweep removed it meanwhile).
bool LockNewTemporary(int folder, const std::string& name, int fd);
// Removes the temporary file `name` from `folder` unless a writer holds its lock or, when `mark` is given, it
// does not begin with `mark` (an entry there that is no plain file goes as well, unless a mark is given).
void RemoveUnlessWritten(int folder, const std::string& name, std::string_view mark = {});
// Whether `name` in `folder` is still the file open as `fd` (no link followed); false for an `fd` of -1.
bool StillNamed(int folder, const std::string& name, int fd);

// Creates `name` in the open folder `folder` as a new plain file opened for writing with `mode`: never
// through a name already there (a planted file or link), never blocking; -1 when the name exists or cannot be
// made.
int CreateExclusiveAt(int folder, const std::string& name, mode_t mode);
// Removes the file `name` from the open folder `folder`.
bool RemoveAt(int folder, const std::string& name);

// The steps, for writers that stream into the temporary file themselves (the download).
// Writes all bytes to the open descriptor; false on a write error or a short write (errno says which).
bool WriteAll(int fd, std::string_view bytes);
// Flushes the file to disk and closes it; false when either fails (the descriptor is closed in any case).
bool SyncAndClose(int fd);
// Renames `temporary` over `target` (both in `folder`) and flushes the folder so that the rename reaches the
// disk. On failure the temporary file is deleted and false returned.
bool MoveOverTargetAt(int folder, const std::string& temporary, const std::string& target);

// Tests make one step of the next replacements fail (as a full disk or a lost device would).
enum ReplaceStage : int32_t {
  REPLACE_FAIL_NONE = 0,
  REPLACE_FAIL_CREATE,
  REPLACE_FAIL_WRITE,
  REPLACE_FAIL_SYNC,
  REPLACE_FAIL_CLOSE,
  REPLACE_FAIL_RENAME,
};
extern ReplaceStage gReplaceFileFault;
// The errno that the failed step reports (EIO unless a test sets another, such as ENOSPC).
extern int gReplaceFileFaultError;
