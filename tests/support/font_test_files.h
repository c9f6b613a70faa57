#pragma once
// Font files for the font tests, made from the installed IPA Gothic file.

#include <string>

namespace fonttest {

// The installed IPA Gothic file (empty when missing).
std::string IpaGothicFile();

// The IPA Gothic file's bytes with every "IPAGothic" in its name table (family, full and PostScript names)
// replaced by the nine-letter family given, so it is a font of a family that is not installed.
std::string RenamedIpaGothic(const std::string& family9);

}  // namespace fonttest
