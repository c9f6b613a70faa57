#pragma once
// Brings compiled message text stored by older versions to the current compiled form.

#include <string>

std::string UpgradeCompiledText(const std::string& text);
