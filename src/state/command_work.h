#pragma once
// The work of this frame's commands beside their count. A command whose work grows with its operands adds
// it here in units, the same for the same operands on every run: a byte of text read, compiled or stored is
// one unit, a picture or a database entry that the command goes through is worth more. The interpreters'
// step limit checks this count too, so that a loop of such commands ends its frame with the endless-loop
// report about as soon as a loop of plain commands does, while a frame with a few of them stays far below.
// The map's update starts it at 0 each frame, as it does the step count.

#include <cstdint>

extern int64_t gCommandWork;

// Units of one record that a command goes through: a picture shown, moved, erased, copied or given an
// effect, a delayed picture command copied, a database entry reset or moved, a CSV row read or written.
// About what moving so many bytes of text costs.
constexpr int64_t COMMAND_WORK_PER_RECORD = 256;
// The frame's work at which the interpreters stop as at the step limit: 128 MiB of text handled, about half
// a second of copying and compiling text.
constexpr int64_t COMMAND_WORK_LIMIT = int64_t{1} << 27;

inline void AddCommandWork(int64_t units) { gCommandWork += units; }
inline bool CommandWorkAtLimit() { return gCommandWork >= COMMAND_WORK_LIMIT; }
