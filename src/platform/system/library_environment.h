#pragma once
// The environment variables the runtime sets for the libraries it loads. Other threads read the environment
// (libcurl on the download worker, the sound library on its own), and changing it beside them is unsafe, so
// it is set at start-up, before any thread starts, and nowhere else.

namespace platform {

// Sets the libraries' environment; a value the user set is kept. Start-up, before any other thread.
void SetLibraryEnvironment();

}  // namespace platform
