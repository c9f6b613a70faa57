#include "messages/translate.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

#include "messages/message_table.h"
#include "messages/utf16_to_utf8.h"
#include "platform/never_destroyed.h"
#include "platform/system/per_thread.h"

std::atomic<int32_t> gLanguage{1};

namespace {

constexpr int RESULT_RING_SIZE = 30;
constexpr int32_t NOT_BUILT = -1;  // never a valid language, so the first lookup builds

// One lookup table of the catalogue: key -> text of the language it was built for, guarded by its own lock.
// Text is how the table holds a row's text (made from the row's UTF-16 text by `make`).
template <typename Text, Text (*make)(std::u16string_view)>
class LookupTable {
 public:
  // Calls use(text) with the lock held when the key is found; returns whether it was.
  template <typename Use>
  bool Find(std::u16string_view key, Use&& use) {
    std::lock_guard lock(mutex_);
    const int32_t language = gLanguage.load(std::memory_order_relaxed);
    if (language != builtFor_) Rebuild(language);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return false;
    use(found->second);
    return true;
  }

 private:
  void Rebuild(int32_t language) {
    entries_.clear();
    builtFor_ = language;
    if (language != 0 && language != 1) return;
    for (const MessageRow& row : MessageTable()) {
      entries_.insert_or_assign(row.key, make(language == 0 ? row.key : row.english));
    }
  }

  std::mutex mutex_;
  int32_t builtFor_ = NOT_BUILT;
  std::map<std::u16string_view, Text> entries_;
};

// The table's rows are literals of static lifetime, so the wide table can point at them.
std::u16string_view KeepView(std::u16string_view text) { return text; }

using NarrowTable = LookupTable<std::string, Utf16ToUtf8>;
using WideTable = LookupTable<std::u16string_view, KeepView>;

struct ResultRing {
  std::array<std::string, RESULT_RING_SIZE> slots;
  int position = 0;
};

// This thread's ring of results.
ResultRing& Results() {
  static platform::PerThread<ResultRing> rings;
  return rings.Get();
}

}  // namespace

const char* TranslateText(std::u16string_view key) {
  static platform::NeverDestroyed<NarrowTable> keptTable;
  NarrowTable& table = keptTable.Get();
  const char* result = TRANSLATE_MISS_TEXT;
  ResultRing& ring = Results();
  table.Find(key, [&result, &ring](const std::string& text) {
    ring.position = (ring.position + 1) % RESULT_RING_SIZE;
    std::string& slot = ring.slots[ring.position];
    slot.assign(text);
    result = slot.c_str();
  });
  return result;
}

const char16_t* TranslateTextW(std::u16string_view key) {
  static platform::NeverDestroyed<WideTable> keptTable;
  WideTable& table = keptTable.Get();
  const char16_t* result = TRANSLATE_MISS_TEXT_W;
  table.Find(key, [&result](std::u16string_view text) { result = text.data(); });
  return result;
}
