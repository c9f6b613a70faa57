#pragma once
// The work of this frame's commands beside their count. A command whose work grows with its operands adds
// what it really does here, once, in units that stand for about the same time whatever the kind of work: a
// byte of text moved, compiled or searched, a picture, database entry or CSV row gone through, a name looked
// at, a file or folder opened, written or made. The count is the same for the same operands on every run
// (no clock). The step limit stops the interpreters when the steps or this count reach their limits
// (FrameLimitReached), and Update reports it as a suspected endless loop. The map's update starts it at 0
// each frame, as it does the step count.
//
// Calibration (bench/string_loop.cpp, RelWithDebInfo build on the shared 8-core development machine under a
// load of 20 to 30): a unit is about 0.05 ns of work, the cost of a byte of a long text copied; a long text's
// buffers cost more here, as pages are made afresh. The limit, 2^38 units, takes the runaway loops of the
// benchmark from 2.0 s (pictures 1 to 10,000 shown again and again) to 33 s (a 512 KiB pattern removed from
// a 1 MiB text) of CPU, and a loop of 1-byte file writes about 1,000 writes (20 s at 19 ms a synced write);
// the heaviest frame that ends by itself (a 50,000-byte text built by 1-byte appends: 1.26e9 units, 58 ms)
// stays 218 times below it.

#include <cstddef>
#include <cstdint>

#include "state/scene_controller.h"

extern int64_t gCommandWork;

// A byte of text copied into or out of a variable, or made by a command (the unit itself).
constexpr int64_t COMMAND_WORK_PER_BYTE = 1;
// A byte of text compiled (control codes replaced): a walk of the text with a look at each byte. Beyond
// the first 64 KiB of a text a byte costs more (its buffers leave the caches and are made afresh): a
// 2,000-byte text compiles at about 1 ns a byte here, a 1 MiB one at about 29 ns.
constexpr int64_t COMMAND_WORK_PER_COMPILED_BYTE = 64;
constexpr int64_t COMMAND_WORK_PER_LONG_COMPILED_BYTE = 512;
constexpr int64_t COMMAND_WORK_SHORT_COMPILE = 1 << 16;
// A byte of text searched for a pattern (in linear time).
constexpr int64_t COMMAND_WORK_PER_SEARCHED_BYTE = 128;
// A record that a command goes through: a picture shown, moved, erased, copied or given an effect, a
// delayed picture command copied, a database entry reset, a CSV row read or written.
constexpr int64_t COMMAND_WORK_PER_RECORD = 1 << 13;
// A database entry that an insert or a removal moves, makes or takes out.
constexpr int64_t COMMAND_WORK_PER_ENTRY = 32;
// A name that a command looks at in a table of names (a database entry's name shifted by an insert).
constexpr int64_t COMMAND_WORK_PER_NAME = 64;
// A file or folder opened, read, listed or made (the system calls around it; its bytes count apart).
constexpr int64_t COMMAND_WORK_PER_FILE = 1 << 20;
// A file written: replaced whole through a temporary file that is synced to the disk first.
constexpr int64_t COMMAND_WORK_PER_FILE_WRITE = int64_t{1} << 28;
// The frame's work at which the interpreters stop as at the step limit.
constexpr int64_t COMMAND_WORK_LIMIT = int64_t{1} << 38;

inline void AddCommandWork(int64_t units) { gCommandWork += units; }
// The work of compiling a text of `bytes` bytes.
constexpr int64_t CompileWork(int64_t bytes) {
  const int64_t longBytes = bytes > COMMAND_WORK_SHORT_COMPILE ? bytes - COMMAND_WORK_SHORT_COMPILE : 0;
  return (bytes - longBytes) * COMMAND_WORK_PER_COMPILED_BYTE +
         longBytes * COMMAND_WORK_PER_LONG_COMPILED_BYTE;
}
// A text of `textBytes` compiled into `compiledBytes` ("\s[n]" may make a short text long).
inline void AddCompileWork(size_t textBytes, size_t compiledBytes) {
  AddCommandWork(CompileWork(int64_t(textBytes > compiledBytes ? textBytes : compiledBytes)));
}

// A file or folder opened, read, listed or made, with the `bytes` read from it.
inline void AddFileWork(size_t bytes) {
  AddCommandWork(COMMAND_WORK_PER_FILE + int64_t(bytes) * COMMAND_WORK_PER_BYTE);
}
// A file written whole, with its bytes.
inline void AddFileWriteWork(size_t bytes) {
  AddCommandWork(COMMAND_WORK_PER_FILE_WRITE + int64_t(bytes) * COMMAND_WORK_PER_BYTE);
}

// Bytes of text moved into or out of a variable. A command counts each byte once: what it reads and what it
// stores count as the larger of the two, since what it stores is mostly what it read.
void StartCommandTextWork();
void AddTextRead(int64_t bytes);
void AddTextStored(int64_t bytes);

// The step and work counts start again: each frame, and after the endless-loop report.
inline void StartFrameCounts() {
  gCommandSteps = 0;
  gCommandWork = 0;
}

// Whether this frame's commands reached the step or the work limit: the one test that stops the
// interpreters (the dispatcher, Update's step check and the variable operation's runs).
inline bool FrameLimitReached() {
  return gCommandSteps >= COMMAND_STEP_LIMIT || gCommandWork >= COMMAND_WORK_LIMIT;
}
