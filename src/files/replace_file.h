#pragma once
// Whole-file replacement that never leaves a half-written file: the bytes go to a temporary file beside the
// target, every write is checked, the file is flushed to disk and closed, then renamed over the target and
// the folder flushed, so that after a crash the old file or the new one is there, whole.

#include <cstdint>
#include <string>
#include <string_view>

// Writes `bytes` to `path` (a full path, taken as it stands) through a temporary file. False when any step
// fails; the temporary file is then deleted and the old file (if any) stays as it was.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// The steps, for writers that stream into the temporary file themselves (the download).
// Writes all bytes to the open descriptor; false on a write error or a short write.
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
