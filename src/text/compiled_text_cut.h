#pragma once
// Cutting compiled text to a byte budget without splitting a character or a control sequence.

#include <cstddef>
#include <string_view>

// The length of the longest start of `text` of at most `maxBytes` bytes that ends between two UTF-8
// characters or control sequences.
size_t CompiledTextCutLength(std::string_view text, size_t maxBytes);
