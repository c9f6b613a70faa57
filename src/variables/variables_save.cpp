// The variable store's save block: the random seed, the map self variables, the variable sets, the string
// variables and the common events' self variables.

#include <algorithm>

#include "data/common_event.h"
#include "variables/variable_ids.h"
#include "variables/zere_variables.h"
#include "state/random.h"
#include "files/saved_text_upgrade.h"
#include "files/save_buffer.h"

namespace {

constexpr int32_t kMaxSets = 9999;
constexpr int32_t kMaxCommonEvents = 10000;
constexpr int16_t kSaveVersionLongTexts = 111;  // older saves count text bytes in 16 bits

SaveBuffer& B() { return gSaveBuffer; }

// A count read as a signed 32-bit number; false on an overrun or outside 0..most.
bool ReadCount(int32_t& count, int32_t most) {
  return B().ReadInt(count) && count >= 0 && count <= most;
}

// Counts that cannot need more bytes than remain: each listed element takes at least `minBytes`.
bool Fits(int32_t count, int32_t minBytes) {
  if (int64_t{count} * minBytes <= B().Remaining()) return true;
  B().overrun = true;
  return false;
}

bool ReadText(std::string& out) {
  // The buffer refuses counts below 1 or past the end, so a damaged length fails the read cleanly.
  const bool ok = B().saveVersion < kSaveVersionLongTexts ? B().ReadText16(out) : B().ReadText32(out);
  if (ok && B().saveVersion < SAVE_VERSION_COMPILED_TEXT) out = UpgradeSavedText(out);
  return ok;
}

template <typename T>
bool ReadSmallList(std::vector<T>& list, bool (*readOne)(T&)) {
  uint8_t count = 0;
  if (!B().ReadByte(count)) return false;
  list.resize(count);
  for (T& value : list) {
    if (!readOne(value)) return false;
  }
  return true;
}

bool ReadInt(int32_t& value) { return B().ReadInt(value); }

}  // namespace

void Zere_Variables::Save() const {
  SaveBuffer& b = B();
  b.WriteInt(NextRandom(RANDOM_READ, 0));
  b.WriteInt(int32_t(mapSelfVariables.size()));
  for (const auto& events : mapSelfVariables) {
    b.WriteInt(int32_t(events.size()));
    for (const std::vector<int32_t>& slots : events) {
      b.WriteByte(int32_t(slots.size()));
      for (int32_t value : slots) b.WriteInt(value);
    }
  }
  b.WriteInt(int32_t(variableSets.size()));
  for (const std::vector<int32_t>& set : variableSets) {
    b.WriteInt(int32_t(set.size()));
    for (int32_t value : set) b.WriteInt(value);
  }
  b.WriteInt(int32_t(stringVariables.size()));
  for (const std::string& text : stringVariables) b.WriteText32(text);
  b.WriteInt(int32_t(commonSelfInts.size()));
  for (const std::vector<int32_t>& slots : commonSelfInts) {
    b.WriteByte(int32_t(slots.size()));
    for (int32_t value : slots) b.WriteInt(value);
  }
  b.WriteInt(int32_t(commonSelfStrings.size()));
  for (const std::vector<std::string>& slots : commonSelfStrings) {
    b.WriteByte(int32_t(slots.size()));
    for (const std::string& text : slots) b.WriteText32(text);
  }
}

bool Zere_Variables::LoadStrings(std::vector<std::string>& list, int32_t count) {
  if (!Fits(count, 2)) return false;
  if (list.size() < size_t(count)) list.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadText(list[size_t(i)])) return false;
  }
  for (size_t i = size_t(count); i < list.size(); ++i) list[i].clear();
  return true;
}

namespace {

// Common events saved beyond the loaded ones are kept; loaded ones that the save lacks keep full lists.
template <typename T>
bool LoadPerCommonEvent(std::vector<std::vector<T>>& lists, int32_t count, size_t fullSize,
                        bool (*readOne)(T&)) {
  if (!Fits(count, 1)) return false;
  const size_t loaded = gCommonEvents.size();
  if (size_t(count) < loaded) {
    lists.resize(loaded);
    for (size_t i = size_t(count); i < loaded; ++i) lists[i].resize(fullSize);
  } else {
    lists.resize(size_t(count));
  }
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadSmallList(lists[size_t(i)], readOne)) return false;
  }
  return true;
}

bool ReadMapSelfBlock(std::vector<std::vector<std::vector<int32_t>>>& maps) {
  int32_t mapCount = 0;
  if (!B().ReadInt(mapCount) || mapCount < 0 || !Fits(mapCount, 4)) return false;
  maps.resize(size_t(mapCount));
  for (auto& events : maps) {
    int32_t eventCount = 0;
    if (!B().ReadInt(eventCount) || eventCount < 0 || !Fits(eventCount, 1)) return false;
    events.resize(size_t(eventCount));
    for (std::vector<int32_t>& slots : events) {
      if (!ReadSmallList(slots, &ReadInt)) return false;
    }
  }
  return true;
}

// A set keeps the size the store gave it when the save holds fewer values, and grows when it holds more.
bool ReadSets(std::vector<std::vector<int32_t>>& sets) {
  int32_t setCount = 0;
  if (!ReadCount(setCount, kMaxSets) || !Fits(setCount, 4)) return false;
  sets.resize(size_t(setCount));
  for (std::vector<int32_t>& set : sets) {
    int32_t n = 0;
    if (!B().ReadInt(n) || n < 0 || !Fits(n, 4)) return false;
    if (set.size() < size_t(n)) set.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      if (!B().ReadInt(set[size_t(i)])) return false;
    }
    std::fill(set.begin() + n, set.end(), 0);
  }
  return true;
}

}  // namespace

bool Zere_Variables::Load(bool restoreRandom) {
  int32_t seed = 0;
  if (!B().ReadInt(seed)) return false;
  if (restoreRandom) NextRandom(RANDOM_SET, seed);
  if (!ReadMapSelfBlock(mapSelfVariables) || !ReadSets(variableSets)) return false;
  int32_t count = 0;
  if (!B().ReadInt(count) || count < 0 || !LoadStrings(stringVariables, count)) return false;
  if (!B().ReadInt(count) || count < 0 || count > kMaxCommonEvents) return false;
  if (!LoadPerCommonEvent<int32_t>(commonSelfInts, count, varid::kCommonSelfSlots, &ReadInt)) return false;
  if (!B().ReadInt(count) || count > kMaxCommonEvents) return false;
  return LoadPerCommonEvent<std::string>(commonSelfStrings, std::max(count, 0), varid::kCommonSelfStringSlots,
                                         &ReadText);
}
