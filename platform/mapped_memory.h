// Large blocks of memory straight from the system, for the long storms'
// series.
#pragma once

#include <cstddef>

namespace chicago {

// A block of bytes, on Linux mapped on its own and offered to the kernel
// for transparent huge pages (a fault and a page-table entry every 2 MB in
// place of every 4 KB, and one quick unmapping at the end; at 10^7 minutes
// freeing 4 KB pages alone took 10 ms). The mapping starts on a huge page's
// edge and ends at the block's last 4 KB page, so no huge page reaches past
// the block. On Windows the usual operator new. Throws std::bad_alloc when
// the memory cannot be had. Worth it for blocks of megabytes, not less.
void* MapLargeBlock(std::size_t bytes);

// Gives back a block of MapLargeBlock, with the size it was asked for.
void UnmapLargeBlock(void* block, std::size_t bytes) noexcept;

}  // namespace chicago
