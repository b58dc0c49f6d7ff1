#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace chicago {

std::shared_ptr<const TMappedFile> TMappedFile::Open(const std::string& path, TWholeFile& fault)
{
    std::shared_ptr<TMappedFile> file(new TMappedFile);
    // Opened without waiting, so that a FIFO without a writer is no hang;
    // only a regular file is mapped.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (static_cast<std::uintmax_t>(status.st_size) > MostBytesOf(TInputKind::Model)) {
            ::close(descriptor);
            fault.fault = TReadFault::TooLarge;
            return nullptr;
        }
        void* at = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (at != MAP_FAILED) {
            ::close(descriptor);
            ::madvise(at, static_cast<std::size_t>(status.st_size), MADV_SEQUENTIAL);
            file->mapping_ = at;
            file->data_ = static_cast<const char*>(at);
            file->size_ = static_cast<std::size_t>(status.st_size);
            return file;
        }
    }
    if (descriptor >= 0)
        ::close(descriptor);
    // Not to be mapped (or not to be opened): read, and a fault said as the
    // whole-file reader says it.
    fault = ReadWholeFile(path, TInputKind::Model);
    if (!fault.Complete())
        return nullptr;
    file->read_ = std::move(fault.bytes);
    file->data_ = file->read_.data();
    file->size_ = file->read_.size();
    return file;
}

TMappedFile::~TMappedFile()
{
    if (mapping_)
        ::munmap(mapping_, size_);
}

}  // namespace chicago
