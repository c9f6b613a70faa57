#pragma once
// The search of a jump to a label: the target line and the loop operations that leave the loops between
// the jump and the label and enter those around the label. Shared by the jump command and the optimiser.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct EventCommand;

// A loop operation: kPopLoop leaves the innermost loop; 10 x indent + 1 enters an endless loop, 10 x indent
// a counted loop with no passes left.
constexpr int32_t kPopLoop = -1;
constexpr int32_t kEndlessLoopPasses = 2000000000;

struct LabelJump {
  int32_t target = -1;  // the label's line; -1 when no label matched
  std::vector<int32_t> operations;
};

// The first label named `label` before line `current`, else the first after it. `nameOf` gives the name
// a label command compares with (its text, compiled or raw).
LabelJump FindLabelJump(const std::vector<EventCommand>& list, int32_t current, const std::string& label,
                        const std::function<std::string(const std::string&)>& nameOf);

// Applies one loop operation to the loop stacks (a pop of empty stacks does nothing).
void ApplyLoopOperation(int32_t operation, std::vector<int32_t>& loopIds, std::vector<int32_t>& loopCounters);
