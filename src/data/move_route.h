#pragma once
// A character's movement settings and its route of move commands, as pages and the move-route command hold
// them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DataReader;
class SaveBuffer;
class Zere_Interpreter;

// One step of a route.
struct MoveCommand {
  uint8_t code = 0;           // the step's operation (0-58)
  std::vector<int32_t> args;  // values or variable IDs
  std::string text;           // kept exactly as stored, never converted
};

// Routes of more steps than this are damaged.
constexpr int32_t MOVE_ROUTE_MAX_STEPS = 65536;
// Bytes of a route before its steps: six option bytes and the step count.
constexpr size_t MOVE_ROUTE_HEADER_BYTES = 10;

struct MoveRoute {
  // option 0 move type, 1 animation speed, 2 speed level, 3 frequency, 4 character flags, 5 route flags
  std::array<uint8_t, 6> options{0, 3, 3, 3, 3, 2};
  std::vector<MoveCommand> steps;

  // From a data file. False when the route is damaged; the reader is failed then too.
  bool Read(DataReader& reader);
  // From the save buffer; an overrun sets its flag.
  bool Read(SaveBuffer& buffer);
  // Into the save buffer (both passes). Steps with more than 255 arguments or texts of more than 254 bytes
  // are cut to what the format holds, and the cut is logged.
  void Save(SaveBuffer& buffer) const;
  // The route of a move-route command prepared for the character with id `target`, run by `on` (defined
  // with the interpreter): relative ids made absolute, operands read now except the variables a step reads
  // when it runs.
  MoveRoute CopyForCommand(Zere_Interpreter& on, int32_t target) const;
};
