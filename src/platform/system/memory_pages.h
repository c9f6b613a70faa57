#pragma once
// Advice to the kernel about large blocks of this process's memory. Both act only on the whole pages inside
// the block and do nothing where the system cannot take the advice.

#include <cstddef>

namespace platform {

// Makes the block's memory resident at once, with large pages where the system gives them: one call instead
// of a page fault per page on first write, which is most of the cost of filling arrays of many megabytes.
// Call before writing to the block; its contents stay as they are.
void PopulatePages(void* block, size_t bytes);

// Gives the memory of the block back to the system; the block stays valid and its pages read as zero.
void DiscardPages(void* block, size_t bytes);

}  // namespace platform
