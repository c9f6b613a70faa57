#include "platform/system/launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/never_destroyed.h"
#include "platform/process.h"
#include "platform/system/library_environment.h"
#include "platform/system/thread_start.h"

namespace platform {
namespace {

std::string& Opener() {
  static NeverDestroyed<std::string> opener("xdg-open");
  return opener.Get();
}

InstanceLauncher& Launcher() {
  static InstanceLauncher launcher = nullptr;
  return launcher;
}

// Children whose reaper thread the system refused. Each is reaped without waiting at the next start, so
// an ended one stays a zombie at most until then (or until this program ends).
std::mutex gUnreapedLock;
std::vector<pid_t> gUnreaped;

void ReapEndedChildren() {
  std::lock_guard lock(gUnreapedLock);
  std::erase_if(gUnreaped, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Reaps the child when it ends, so that it leaves no zombie behind.
void Reap(pid_t pid) {
  std::thread reaper;
  if (StartThread(reaper, [pid] { waitpid(pid, nullptr, 0); })) {
    reaper.detach();
    return;
  }
  std::lock_guard lock(gUnreapedLock);
  gUnreaped.push_back(pid);
}

}  // namespace

namespace {

// The child keeps only 0, 1 and 2, and `inherit` (unless -1) under its own number: every other descriptor
// is closed, whether or not its opener asked for close-on-exec (a library's, or the game folder's).
void KeepOnlyStandardDescriptors(posix_spawn_file_actions_t& actions, int inherit) {
  if (inherit <= 2) {
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    return;
  }
  for (int fd = 3; fd < inherit; ++fd) posix_spawn_file_actions_addclose(&actions, fd);
  // A descriptor put onto its own number loses its close-on-exec flag in the child.
  posix_spawn_file_actions_adddup2(&actions, inherit, inherit);
  posix_spawn_file_actions_addclosefrom_np(&actions, inherit + 1);
}

constexpr char kHandedOverName[] = "ZERE_HANDED_OVER_NAME";

// The environment the player started this program with, without the libraries' settings made since and
// without a name handed over to this copy; with `handedOver` when it is not empty.
std::vector<std::string> ChildEnvironment(const std::string& handedOver) {
  const std::string prefix = std::string(kHandedOverName) + "=";
  std::vector<std::string> entries;
  for (char* const* entry = PlayerEnvironment(); entry != nullptr && *entry != nullptr; ++entry) {
    if (std::string_view(*entry).substr(0, prefix.size()) != prefix) entries.emplace_back(*entry);
  }
  if (!handedOver.empty()) entries.push_back(prefix + handedOver);
  return entries;
}

// Pointers to the strings, null-terminated, as exec takes them.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

bool Spawn(const std::string& program, const std::vector<std::string>& args, int inherit,
           const std::string& handedOver) {
  if (program.empty()) return false;
  std::vector<std::string> strings;
  strings.reserve(args.size() + 1);
  strings.push_back(program);
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(strings);
  std::vector<std::string> environment = ChildEnvironment(handedOver);
  std::vector<char*> envp = Pointers(environment);
  ReapEndedChildren();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  KeepOnlyStandardDescriptors(actions, inherit);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  Reap(pid);
  return true;
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& args) {
  return Spawn(program, args, -1, {});
}

bool OpenWithDesktop(const std::string& pathOrUrl) {
  if (pathOrUrl.empty()) return false;
  return StartProgram(Opener(), {pathOrUrl});
}

void SetDesktopOpener(const std::string& program) { Opener() = program.empty() ? "xdg-open" : program; }

void SetInstanceLauncher(InstanceLauncher launcher) { Launcher() = launcher; }

bool StartNewInstance(const std::vector<std::string>& args, int inherit, const std::string& inheritName) {
  if (Launcher()) return Launcher()(args, inheritName);
  std::string self = GetExecutablePath();
  return !self.empty() && Spawn(self, args, inherit, inheritName);
}

std::string HandedOverName() {
  const char* name = std::getenv(kHandedOverName);
  return name ? name : "";
}

}  // namespace platform
