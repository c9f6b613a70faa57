#pragma once
// The lexer of the control-code language: finds the codes in a text that may already hold compiled control
// sequences (which it steps over) and changes nothing.

#include <string_view>
#include <vector>

#include "text/control_codes.h"

// Appends every code found, in text order. With `substitutionsOnly` only the substitution kinds (10-52) are
// reported.
void LexControlCodes(std::string_view text, std::vector<ControlToken>& tokens, bool substitutionsOnly);
