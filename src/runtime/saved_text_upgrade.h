#pragma once
// The upgrade of compiled text read from saves older than version 125. A hook, so that the save readers
// reach the text subsystem's upgrade and tests can watch which texts pass through it.

#include <string>

using SavedTextUpgrade = std::string (*)(const std::string& text);

// UpgradeCompiledText unless replaced.
extern SavedTextUpgrade gSavedTextUpgrade;
