/*
 * Binds the hook by constant initialisation, before any dynamic initialiser runs.
 */
#include "runtime/saved_text_upgrade.h"

#include "text/compiled_text_upgrade.h"

SavedTextUpgrade gSavedTextUpgrade = &UpgradeCompiledText;
