#pragma once
// The built-in texts of the runtime: each Japanese source text (the key that callers pass to TranslateText)
// beside its English text.

#include <cstddef>
#include <span>
#include <string_view>

struct MessageRow {
  std::u16string_view key;      // Japanese source text, also the text of language 0
  std::u16string_view english;  // text of language 1
};

constexpr std::size_t MESSAGE_TABLE_SIZE = 745;

// Every row, in table order. The views point at zero-terminated literals of static lifetime.
std::span<const MessageRow> MessageTable();
