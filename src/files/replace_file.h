#pragma once
// Whole-file writes that never leave a half-written file: the bytes go to a temporary file beside the
// target, which is then renamed over it.

#include <string>
#include <string_view>

// False when the temporary file cannot be written or renamed; the old file (if any) then stays whole.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);
