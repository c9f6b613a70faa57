/*
 * Runs programs beside a test and reaps them, and builds on that an Xvfb server with an optional
 * window manager. XServer starts the server, reads the display number it chose from a pipe, and
 * hands that number to the window manager and to client commands through DISPLAY. ChildProcess
 * collects an exit status once and keeps it, so its queries can be repeated in any order.
 */
#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/spawn_program.h"

namespace test {
namespace {

// Ends the program with SIGTERM, or with SIGKILL when it has not ended 10 seconds later.
void End(pid_t pid) {
  // SpawnProgram answers 0 for a failed start, and kill with 0 would signal the test's own process
  // group.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int waited = 0; waited < 10000; waited += 10) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

std::string FindProgram(const std::string& name) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
  for (std::string dir; std::getline(path, dir, ':');)
    if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const std::string& logFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = logFile.empty() ? "/dev/null" : logFile;
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error shares the descriptor opened just before, so both streams write at one file
  // offset and don't overwrite each other; the open must therefore come first.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_ = SpawnProgram(argv, env, &actions);
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  // Once reaped, the process id may belong to another process, so it must not be signalled again.
  if (!ended_) End(pid_);
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || ended_) return false;
  // waitpid gives the status only once, so it is kept for AwaitExit and EndSignal. A child stopped
  // by SIGSTOP is not reported here and still counts as running.
  ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
  return !ended_;
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

int ChildProcess::AwaitExit(int ms) {
  // Time is counted in whole sleeps of 10 ms, so a limit of 25 sleeps up to three times, about 30
  // ms.
  for (int waited = 0; Running() && waited < ms; waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !Running() && ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int ChildProcess::EndSignal() { return !Running() && ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

XServer::XServer(int width, int height, const std::string& fbFolder) {
  const std::string binary = FindProgram("Xvfb");
  int fds[2];
  if (binary.empty() || pipe(fds) != 0) return;
  // -noreset: the server stays up between clients (a reset refuses the next client's connection).
  std::vector<std::string> args = {
      binary,      "-displayfd", std::to_string(fds[1]),
      "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
      "-nolisten", "tcp",        "-noreset"};
  if (!fbFolder.empty()) args.insert(args.end(), {"-fbdir", fbFolder});
  pid_ = SpawnProgram(args);
  // With the test's own copy of the write end closed, a server that dies early gives the loop
  // below end of file instead of a full wait.
  close(fds[1]);
  std::string number;
  // The server writes its display number and a newline, so "99" and a newline give ":99". The 10
  // second limit applies to each byte, and a timeout ends the loop.
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (pid_ && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
  // A stopped window manager would not act on SIGTERM, and ending it would take the full 10
  // seconds before SIGKILL. It is continued first, then ended while its server still runs.
  PauseWindowManager(false);
  windowManager_.reset();
  End(pid_);
}

bool XServer::StartWindowManager() {
  const std::string binary = FindProgram("openbox");
  if (display_.empty() || binary.empty()) return false;
  windowManager_ = std::make_unique<ChildProcess>(std::vector<std::string>{binary},
                                                  std::vector<std::string>{"DISPLAY=" + display_});
  // A window manager announces itself on the root window.
  for (int tries = 0; tries < 200; ++tries) {
    if (Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

void XServer::PauseWindowManager(bool paused) {
  if (windowManager_) windowManager_->Signal(paused ? SIGSTOP : SIGCONT);
}

std::string XServer::Run(const std::string& command) const {
  std::string out;
  // Exporting DISPLAY reaches every program of a pipeline, where a prefix assignment would reach
  // only the first.
  FILE* pipe = popen(("export DISPLAY=" + display_ + "; " + command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace test
