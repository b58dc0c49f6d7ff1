#include "platform/mapped_memory.h"

#include <new>

namespace chicago {

// Windows gives large pages only to programs granted the privilege to lock
// memory: a large block is ordinary memory there.
void* MapLargeBlock(std::size_t bytes) { return ::operator new(bytes); }

void UnmapLargeBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

}  // namespace chicago
