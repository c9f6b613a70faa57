/*
 * Looks a text up in the message table and keeps it in both languages as UTF-8.
 */
#include "runtime/both_languages.h"

#include "messages/message_table.h"
#include "messages/utf16_to_utf8.h"

void BothLanguages::Make(std::u16string_view key) {
  std::string source = Utf16ToUtf8(key);
  std::string translated = source;
  for (const MessageRow& row : MessageTable()) {
    if (row.key != key) continue;
    translated = Utf16ToUtf8(row.english);
    break;
  }
  // Only moves remain here, so a failed allocation above leaves both members untouched.
  japanese = std::move(source);
  english = std::move(translated);
}
