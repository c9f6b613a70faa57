#pragma once
// Display names of keyboard keys by scan code.

#include <string>

// The key's name ("Z", "Num 8", "Enter" ...; some follow the interface language), "???" for a scan code
// without a name.
std::string GetKeyName(int scanCode);
