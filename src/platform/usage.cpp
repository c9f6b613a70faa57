/*
 * Prints a program's usage or its complaint about the command line and ends the process with the
 * matching exit code.
 */
#include "platform/usage.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

bool IsHelpWord(std::string_view word) { return word == "-h" || word == "--help"; }

void ExitWithUsage(const ProgramUsage& usage) {
  std::fputs(usage.text, stdout);
  std::fflush(stdout);
  std::exit(0);
}

void ExitWithUsageError(const ProgramUsage& usage, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n%s", usage.program, problem.c_str(), usage.text);
  std::exit(2);
}

void AnswerOptionWord(const ProgramUsage& usage, std::string_view word) {
  if (IsHelpWord(word)) ExitWithUsage(usage);
  // A lone "-" is also refused as an option, while an empty word returns to the caller.
  if (!word.empty() && word[0] == '-') ExitWithUsageError(usage, "unknown option " + std::string(word));
}

}  // namespace platform
