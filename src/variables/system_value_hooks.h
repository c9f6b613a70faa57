#pragma once
// System variables and strings whose values live in subsystems above the variable store (the map, the
// windows, sound, the download, the kit). The runtime installs these at start-up; unset, such values read
// their stand-in (0, or the empty string) and writes do nothing.

#include <cstdint>
#include <string>

class Zere_System;

struct SystemValueHooks {
  // Answers true and sets `out` when the index is one of the live ones.
  bool (*readVariable)(int32_t index, int32_t& out) = nullptr;
  // Runs before the store keeps a written value (the live indices have no place in the store); `owner` is
  // the writing store's system record.
  void (*writeVariable)(int32_t index, int32_t value, Zere_System* owner) = nullptr;
  bool (*readString)(int32_t index, std::string& out) = nullptr;
  // Runs after the store kept a written text.
  void (*writeString)(int32_t index, const std::string& text) = nullptr;
};

extern SystemValueHooks gSystemValueHooks;
