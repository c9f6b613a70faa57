// Placeholder for a target that needs a source: a subsystem folder with none yet, the tests' precompiled header.
