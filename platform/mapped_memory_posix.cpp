#include "platform/mapped_memory.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace chicago {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedBytes(std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

}  // namespace

void* MapLargeBlock(std::size_t bytes)
{
    // Mapped a huge page longer than needed, then trimmed to start on a
    // huge page's edge.
    const std::size_t mapped = MappedBytes(bytes);
    if (mapped > std::size_t(-1) - kHugePage)
        throw std::bad_alloc();
    void* const all = mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (all == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(all);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t head = aligned - start;
    if (head > 0)
        munmap(all, head);
    if (kHugePage - head > 0)
        munmap(reinterpret_cast<void*>(aligned + mapped), kHugePage - head);
    // Only a hint: without huge pages the block works as well.
    madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void UnmapLargeBlock(void* block, std::size_t bytes) noexcept { munmap(block, MappedBytes(bytes)); }

}  // namespace chicago
