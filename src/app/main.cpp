#include <string>
#include <vector>

#include "runtime/run_zere.h"
#include "runtime/shutdown.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A start-up that stopped with a message ends with a failure code.
  ShutdownAndExit(RunZere(args) == 0 ? 0 : 1);
}
