#include "state/command_work.h"

#include <algorithm>

int64_t gCommandWork = 0;

namespace {

// The bytes of text that the running command read and stored so far.
int64_t gRead = 0, gStored = 0;

void AddMoved(int64_t& tally, int64_t bytes) {
  const int64_t before = std::max(gRead, gStored);
  tally += std::max<int64_t>(bytes, 0);
  AddCommandWork((std::max(gRead, gStored) - before) * COMMAND_WORK_PER_BYTE);
}

}  // namespace

void StartCommandTextWork() { gRead = gStored = 0; }
void AddTextRead(int64_t bytes) { AddMoved(gRead, bytes); }
void AddTextStored(int64_t bytes) { AddMoved(gStored, bytes); }
