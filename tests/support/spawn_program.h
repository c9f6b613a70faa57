#pragma once
// Starting a program beside a test.

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

// Starts `args[0]` with `args`: SIGINT, SIGTERM and SIGHUP at their default action, also when the test run
// was started with them ignored (a background job of a script, nohup), so that signal tests hold there too.
// `env` entries ("NAME=value") replace those of the test's environment, a "NAME" alone removes it.
// Its process id, or 0 when it could not be started.
pid_t SpawnProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   posix_spawn_file_actions_t* actions = nullptr);

}  // namespace test
