#pragma once
// The values that substitution codes put into message text: variables, self variables, system values,
// database names and cells, picture texts.

#include <cstdint>
#include <string>
#include <string_view>

struct TextCompileState;

// The text of "\v[n]" .. "\pic[n]" (every substitution kind but the database codes) for the number n.
std::string SubstitutionText(int32_t kind, int32_t number, TextCompileState& state);

// The text of a database code whose bracket holds `fields` ("t", "t:d" or "t:d:i"). A name or a string
// inserted raises the pass limit to 2.
std::string DatabaseText(int32_t kind, std::string_view fields, TextCompileState& state);
