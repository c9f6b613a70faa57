#pragma once
// What the C library does with memory the program frees.

namespace platform {

// Keeps freed blocks for reuse instead of handing them back to the system at once: blocks of up to 32 MiB
// come from the heap rather than from a mapping of their own, and up to 256 MiB free at the heap's top stays
// there. A command that frees a long text and takes another of the same length then writes into memory
// already in use, not into fresh pages that the kernel must fault in and clear one by one. Call once at
// start, before other threads run.
void KeepFreedMemory();

}  // namespace platform
