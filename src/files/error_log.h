#pragma once
// The error log and the text-file writer. Both write each line feed as CR LF, as text-mode files do.

#include <string>
#include <string_view>

// Appends the line and CR LF to "Zere_ErrorLog.txt" in the game folder. False when the file cannot be opened
// or written; the log is never deleted.
bool AppendErrorLog(std::string_view line);
bool AppendErrorLogIn(const std::string& folder, std::string_view line);

// Writes the text to `path` (relative paths lie in the game folder; "\" separates; existing folders and files
// are found whatever the case of their letters) through a temporary file renamed over it.
// When that fails, a message box says so and the result is false.
bool WriteTextFile(std::string_view text, const std::string& path);

// Each "\n" as "\r\n".
std::string ToCrLf(std::string_view text);
