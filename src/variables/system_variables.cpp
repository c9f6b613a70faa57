// System variables and system strings. Stand-in until the system-variable table lands: system variable 0
// (the value of a message's "@" line) and the window positions 1-4 (-1 = the default place) are kept in the
// store's Zere_System; the other numbers read 0 and take no writes.

#include "variables/zere_variables.h"
#include "state/zere_system.h"

namespace {

int32_t* SystemField(Zere_System* system, int32_t index) {
  if (!system) return nullptr;
  switch (index) {
    case 0: return &system->systemValue0;
    case 1: return &system->messageWindowX;
    case 2: return &system->messageWindowY;
    case 3: return &system->choiceWindowX;
    case 4: return &system->choiceWindowY;
    default: return nullptr;
  }
}

}  // namespace

int32_t Zere_Variables::GetSystemVariable(int32_t index) {
  const int32_t* field = SystemField(owner, index);
  return field ? *field : 0;
}

void Zere_Variables::SetSystemVariable(int32_t index, int32_t value) {
  if (int32_t* field = SystemField(owner, index)) *field = value;
}

std::string Zere_Variables::GetSystemString(int32_t) { return {}; }

void Zere_Variables::SetSystemString(int32_t, const std::string&) {}
