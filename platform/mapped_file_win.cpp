#include "platform/mapped_file.h"

namespace chicago {

// Read, never mapped: Windows refuses to replace a file while a view of it
// is mapped, and the model is read to be replaced.
std::shared_ptr<const TMappedFile> TMappedFile::Open(const std::string& path, TWholeFile& fault)
{
    std::shared_ptr<TMappedFile> file(new TMappedFile);
    fault = ReadWholeFile(path, TInputKind::Model);
    if (!fault.Complete())
        return nullptr;
    file->read_ = std::move(fault.bytes);
    file->data_ = file->read_.data();
    file->size_ = file->read_.size();
    return file;
}

TMappedFile::~TMappedFile() = default;

}  // namespace chicago
