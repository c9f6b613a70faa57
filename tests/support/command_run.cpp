/*
 * Runs a command through popen and collects its output, its error text and its exit code.
 */
#include "support/command_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace test {

CommandRun RunCommandLine(const std::string& command, const std::string& errFile) {
  CommandRun run;
  FILE* pipe = popen((command + " 2>'" + errFile + "'").c_str(), "r");
  char buffer[4096];
  for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  // pclose waits for the shell to end, so errFile is read only afterwards. A failed popen also
  // gives -1.
  const int status = pipe ? pclose(pipe) : -1;
  run.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile, std::ios::binary);
  std::ostringstream text;
  text << err.rdbuf();
  run.err = text.str();
  return run;
}

}  // namespace test
