#pragma once
// The variable store (gVariables). Stand-in until the event interpreter lands: the owner link and the
// system-variable writes of the title restart.

#include <cstdint>

class Zere_System;

class Zere_Variables {
 public:
  // Writes the variable `id`; -1 into system variables 1-4 stores their defaults.
  void SetValue(int32_t id, int32_t value);
  Zere_System* owner = nullptr;
};

extern Zere_Variables gVariables;
