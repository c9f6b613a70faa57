#pragma once
// Removing and replacing every occurrence of a pattern in compiled text, matched as FindInCompiledText
// matches (short patterns step over control sequences). Both take time linear in the text.

#include <string>
#include <string_view>

// The text after taking out the first occurrence again and again, each search from the start, until none is
// left: occurrences that a removal forms anew go too. An empty pattern removes nothing.
std::string RemoveFromCompiledText(std::string text, std::string_view pattern);
// The text with each occurrence replaced from the start, each search going on after the inserted replacement
// (which is never searched). An empty pattern replaces nothing.
std::string ReplaceInCompiledText(std::string_view text, std::string_view pattern,
                                  std::string_view replacement);
// The removal reading `text` where it lies into `out`, whose buffer is reused (a long text is not written
// into fresh memory): false, with `out` as it was, when there is nothing to take out. A short pattern's
// removal in a text with control sequences works on a copy of the text in `copy` (none when `copy` is the
// text itself).
bool RemoveFromCompiledText(std::string_view text, std::string_view pattern, std::string& out,
                            std::string& copy);
void ReplaceInCompiledText(std::string_view text, std::string_view pattern, std::string_view replacement,
                           std::string& out);
