#pragma once
// The environment variables the runtime sets for the libraries it loads. Other threads read the environment
// (libcurl on the download worker, the sound library on its own), and changing it beside them is unsafe, so
// it is set at start-up, before any thread starts, and nowhere else. The programs the runtime starts get the
// environment as the player gave it, without these settings.

namespace platform {

// Keeps a copy of the environment as it is, then sets the libraries' settings; a value the user set is kept.
// Start-up, before any other thread.
void SetLibraryEnvironment();

// The environment kept by SetLibraryEnvironment (null-terminated, as posix_spawn takes it); the process's
// own environment when it was not called.
char* const* PlayerEnvironment();

}  // namespace platform
