#pragma once
// CSV text of database entries: the writer's form (UTF-8 with BOM, a quoted header of item names, one line
// per entry, every field followed by a comma, CR LF line ends, quotes inside texts doubled) and the reader,
// which also takes unquoted fields, LF line ends and texts in the game's code page. The operations are
// members of Database (ExportCsv, ImportCsv, BuildCsvText, ParseCsvText). A quit signal stops the reader and
// the writer at the next row (the run ends); an export stopped so writes no file.

#include <cstdint>
#include <string_view>

// The leading decimal number of a text: blanks skipped, an optional sign, the digits up to the first other
// character (clamped to the int32 range); no digits give 0.
int32_t LeadingDecimalNumber(std::string_view text);
