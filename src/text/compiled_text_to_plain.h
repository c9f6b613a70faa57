#pragma once
// Compiled text as a reader sees it, for the clipboard, the picture viewer and file names: literal
// backslashes kept, ruby readings and inline images left out, every other control sequence removed.

#include <string>
#include <string_view>

std::string CompiledTextToPlain(std::string_view text);
