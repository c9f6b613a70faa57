/*
 * Builds the argument and environment arrays for posix_spawn and starts the program with the quit
 * signals reset to their defaults. The caller's file actions are passed through, and the caller
 * must wait for the process returned.
 */
#include "support/spawn_program.h"

#include <signal.h>

extern char** environ;

namespace test {

pid_t SpawnProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   posix_spawn_file_actions_t* actions) {
  // The entries given replace those of the same name; a name without "=" removes its entry.
  std::vector<std::string> envStrings;
  for (const std::string& given : env)
    if (given.find('=') != std::string::npos) envStrings.push_back(given);
  for (char** e = environ; *e; ++e) {
    // The name keeps its "=", so a given "PATH=/x" replaces "PATH=..." but leaves "PATHS=..."
    // alone. The "=" added to the given entry below lets a bare "HOME" match "HOME=..." too.
    const std::string entry = *e, name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& given : env) replaced = replaced || (given + "=").rfind(name, 0) == 0;
    if (!replaced) envStrings.push_back(entry);
  }
  // These arrays point into the strings of args and envStrings, so neither may change from here
  // until the spawn.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (std::string& e : envStrings) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t quitSignals;
  sigemptyset(&quitSignals);
  sigaddset(&quitSignals, SIGINT);
  sigaddset(&quitSignals, SIGTERM);
  sigaddset(&quitSignals, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes, &quitSignals);
  // Without this flag the signal set above is ignored.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const bool spawned = !args.empty() && posix_spawn(&pid, args[0].c_str(), actions, &attributes, argv.data(),
                                                    envp.data()) == 0;
  posix_spawnattr_destroy(&attributes);
  return spawned ? pid : 0;
}

}  // namespace test
