#pragma once
// The upgrade of compiled text read from saves older than version 125. The text subsystem, above the save
// readers, installs its upgrade here at start-up; until then texts pass unchanged. Tests replace it to watch
// which texts pass through it.

#include <string>

using SavedTextUpgrade = std::string (*)(const std::string& text);

extern SavedTextUpgrade gSavedTextUpgrade;

// gSavedTextUpgrade applied to `text` (the text itself while none is installed).
std::string UpgradeSavedText(const std::string& text);
