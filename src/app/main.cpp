#include <string>
#include <vector>

#include "runtime/run_zere.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunZere(args);
}
