#pragma once
// The platform log: a line-oriented log on standard error, on when the runtime asks for it (test play).

#include <string>
#include <string_view>

namespace platform {

void SetLogEnabled(bool enabled);
bool IsLogEnabled();
void LogLine(std::string_view text);    // writes when enabled; text is UTF-8
void LogNotice(std::string_view text);  // writes always: what a player should learn even outside test play
// Writes always, as one line: each line break, with the blanks around it, becomes one blank.
void LogNoticeOneLine(std::string_view text);
// The text as LogNoticeOneLine writes it.
std::string JoinLines(std::string_view text);

}  // namespace platform
