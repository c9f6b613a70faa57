#pragma once
// Compiled text written by older versions has no length byte in its sequences (0x01, code, arguments); the
// loaders of saves older than version 125 bring it to the current form with this.

#include <string>

// Every older head (0x01, code) of a known code becomes (0x01, L, code); its argument bytes are stepped over.
// A 0x01 followed by any other byte stays. Only text in the older form may be given.
std::string UpgradeCompiledText(const std::string& text);
