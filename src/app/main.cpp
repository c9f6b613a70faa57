#include <string>
#include <vector>

#include "runtime/run_zere.h"
#include "runtime/shutdown.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A start-up that stopped with a message ends with code 1, not 0, so scripts can tell it from a game
  // that ran and ended.
  ShutdownAndExit(RunZere(args) == 0 ? 0 : 1);
}
