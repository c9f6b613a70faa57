#pragma once
// What the save and load commands need of the save manager, which lies above the interpreter; the runtime
// installs these at start-up. Unset hooks do nothing (saves and loads fail, reads give 0 and "").

#include <cstdint>
#include <string>

struct SaveCommandHooks {
  bool (*flushPendingWrites)() = nullptr;
  // Saves the running game (the input-acceptance flags copied into the system state first).
  bool (*save)(int32_t slot, const std::string& name) = nullptr;
  bool (*load)(int32_t slot, bool applyLive, bool replay, const std::string& name) = nullptr;
  int32_t (*readValue)(int32_t slot, int32_t id, const std::string& name) = nullptr;
  std::string (*readString)(int32_t slot, int32_t id, const std::string& name) = nullptr;
  void (*writeValue)(int32_t slot, int32_t id, int32_t value, const std::string& name) = nullptr;
  void (*writeString)(int32_t slot, int32_t id, const std::string& text, const std::string& name) = nullptr;
};

extern SaveCommandHooks gSaveCommandHooks;

// The prefix of numbered save slots.
inline constexpr char SAVE_SLOT_PREFIX[] = "Save/SaveData";

// A file name typed in an event: compiled backslashes and doubled backslashes become single ones.
std::string CleanSaveFileName(std::string name);
