#pragma once
// The end of every run: everything released in a fixed order, "Zere.ini" written, the process ended.

// Ends the process with `exitCode` (0 for an orderly end, non-zero when a failure ends the program).
[[noreturn]] void ShutdownAndExit(int exitCode);
