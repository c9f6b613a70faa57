#pragma once
// Whole-file replacement that never leaves a half-written file: the bytes go to a temporary file beside the
// target, every write is checked, the file is flushed to disk and closed, then renamed over the target and
// the folder flushed, so that after a crash the old file or the new one is there, whole.

#include <cstdint>
#include <string>
#include <string_view>

// Writes `bytes` to `path` (a full path, taken as it stands) through a temporary file. False when any step
// fails; the temporary file is then deleted and the old file (if any) stays as it was, and `error` (when
// given) holds the errno of the failed step. Temporary files that earlier writes of `path` left when they
// were killed midway are deleted first.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, int* error = nullptr);

// Deletes the temporary files of killed writes: those beside `path` ("<name>.tmp-XXXXXX"), or every one in
// `folder` (a path ending in "/").
void RemoveLeftTemporaries(const std::string& path);
void RemoveLeftTemporariesIn(const std::string& folder);

// The folder part of a path, with its "/" ("./" when it has none).
std::string FolderOfPath(const std::string& path);

// The steps, for writers that stream into the temporary file themselves (the download).
// Writes all bytes to the open descriptor; false on a write error or a short write (errno says which).
bool WriteAll(int fd, std::string_view bytes);
// Flushes the file to disk and closes it; false when either fails (the descriptor is closed in any case).
bool SyncAndClose(int fd);
// Renames `temporary` over `target` and flushes the folder so that the rename reaches the disk. On failure
// the temporary file is deleted and false returned.
bool MoveOverTarget(const std::string& temporary, const std::string& target);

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
