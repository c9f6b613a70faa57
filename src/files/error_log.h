#pragma once
// The error log and the text-file writer. Both write each line feed as CR LF, as text-mode files do.

#include <string>
#include <string_view>

// Appends the line and CR LF to "Zere_ErrorLog.txt" in the game folder. False, with the reason on standard
// error, when the file cannot be opened or written; the log is never deleted.
bool AppendErrorLog(std::string_view line);
bool AppendErrorLogIn(const std::string& folder, std::string_view line);

// Writes the bytes as they are to `path` (relative paths lie in the game folder; "\" separates; existing
// folders and files are found whatever the case of their letters) through a temporary file renamed over it.
// False, with nothing shown and the old file left, when that fails; `error` (when given) then holds the
// errno of the failed step (0 when none is known).
bool ReplaceFileBytes(std::string_view bytes, const std::string& path, int* error = nullptr);

// Names the system's reason for a failed write on standard error, beside a box that names none:
// "<what>: cannot write <path>: <reason>" (without the reason when `error` is 0).
void LogWriteFailure(std::string_view what, const std::string& path, int error);

// The same for text, each line feed written as CR LF. When that fails, a message box says so and the result
// is false.
bool WriteTextFile(std::string_view text, const std::string& path);

// Each "\n" as "\r\n".
std::string ToCrLf(std::string_view text);
