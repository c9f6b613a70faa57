#pragma once
// One line of an event program, shared by map-event pages and common events.

#include <cstdint>
#include <string>
#include <vector>

#include "data/move_route.h"

class DataReader;

// Codes of the command that ends every list.
constexpr int32_t COMMAND_END = -1;
// Smallest stored command: argument count, indent, string count and route flag.
constexpr size_t EVENT_COMMAND_MIN_BYTES = 4;

struct EventCommand {
  std::vector<int32_t> args{0};           // args[0] is the code
  int8_t indent = 0;                      // nesting depth; never negative once read
  std::vector<std::string> texts;         // UTF-8 string arguments
  std::vector<std::u16string> wideTexts;  // nothing fills it
  std::vector<MoveRoute> route;           // empty, or the one route of a move-route command
  std::vector<int32_t> jumpData;          // filled by the common-event optimiser
  std::vector<int32_t*> operandPointers;  // not owning; filled by the common-event optimiser

  // Argument i (args[0] is the code); an argument the command lacks reads as 0.
  int32_t Arg(size_t i) const { return i < args.size() ? args[i] : 0; }

  // One command in data-file form. False on damage (the reader is failed too).
  bool Read(DataReader& reader);
};

// An i32 command count and that many commands; the last command's code becomes COMMAND_END. A list without
// commands, or whose last command has no argument, is damaged.
bool ReadCommandList(DataReader& reader, std::vector<EventCommand>& commands);
