#pragma once
// A shell command line run to its end, as a player or a script runs a program from a terminal.

#include <string>

namespace test {

struct CommandRun {
  int code = -1;  // the exit status; -1 when the command was killed
  std::string out, err;
};

// Runs `command` through the shell: its standard output is read, its standard error is sent to `errFile`
// and read back from there.
CommandRun RunCommandLine(const std::string& command, const std::string& errFile);

}  // namespace test
