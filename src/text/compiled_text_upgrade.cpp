#include "text/compiled_text_upgrade.h"

// The compiled form has not changed in the versions this runtime reads so far: the text stays as it is
// until the message text compiler defines the older forms.
std::string UpgradeCompiledText(const std::string& text) { return text; }
