/*
 * Passes saved text through a replaceable function, or unchanged without one.
 */
#include "files/saved_text_upgrade.h"

SavedTextUpgrade gSavedTextUpgrade = nullptr;

std::string UpgradeSavedText(const std::string& text) {
  return gSavedTextUpgrade ? gSavedTextUpgrade(text) : text;
}
