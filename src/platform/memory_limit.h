#pragma once

// How much memory this process can still take: the least of what the system reports as
// available, the control group's limit and the process's own address-space and data limits.
#include <cstddef>

namespace tavrin {

// Bytes this process may still allocate without being refused or pushing the machine into swap;
// SIZE_MAX when nothing is known.
std::size_t AvailableMemoryBytes();

}  // namespace tavrin
