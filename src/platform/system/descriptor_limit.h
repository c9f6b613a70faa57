#pragma once
// The number of files the process may hold open at once.

namespace platform {

// Raises the soft limit of open descriptors to the hard limit, so that a game holding many files (fonts,
// archives) still has descriptors left for its saves. Start-up, before anything is opened.
void RaiseDescriptorLimit();

// How many more descriptors the process may open under the soft limit in force: the limit less the
// descriptors open now. -1 when either cannot be read.
long DescriptorsLeft();

}  // namespace platform
