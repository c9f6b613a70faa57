#pragma once
// The command-line words every program of the project answers alike: -h and --help print the program's
// usage on standard output and end it with 0; a command line it cannot take prints the problem and the usage
// on standard error and ends it with 2.

#include <string>
#include <string_view>

namespace platform {

struct ProgramUsage {
  const char* program;  // the program's name, leading its problem lines
  const char* text;     // the usage, line by line, each ended by a line break
};

// "-h" or "--help".
bool IsHelpWord(std::string_view word);

// Prints the usage on standard output and ends the program with 0.
[[noreturn]] void ExitWithUsage(const ProgramUsage& usage);

// Prints "<program>: <problem>" and the usage on standard error and ends the program with 2.
[[noreturn]] void ExitWithUsageError(const ProgramUsage& usage, const std::string& problem);

// A word that asks for the usage ends the program with it; any other word starting with "-" is an unknown
// option and ends it with the usage error. Other words return.
void AnswerOptionWord(const ProgramUsage& usage, std::string_view word);

}  // namespace platform
