#include "platform/system/launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/process.h"

extern char** environ;

namespace platform {
namespace {

std::string& Opener() {
  static std::string opener = "xdg-open";
  return opener;
}

InstanceLauncher& Launcher() {
  static InstanceLauncher launcher = nullptr;
  return launcher;
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return false;
  std::vector<std::string> strings;
  strings.reserve(args.size() + 1);
  strings.push_back(program);
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reap the child when it ends so that it leaves no zombie behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

bool OpenWithDesktop(const std::string& pathOrUrl) {
  if (pathOrUrl.empty()) return false;
  return StartProgram(Opener(), {pathOrUrl});
}

void SetDesktopOpener(const std::string& program) { Opener() = program.empty() ? "xdg-open" : program; }

void SetInstanceLauncher(InstanceLauncher launcher) { Launcher() = launcher; }

bool StartNewInstance(const std::vector<std::string>& args) {
  if (Launcher()) return Launcher()(args);
  std::string self = GetExecutablePath();
  return !self.empty() && StartProgram(self, args);
}

}  // namespace platform
