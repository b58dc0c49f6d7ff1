#include "fit/packed_input.h"

#include <cstring>

#ifdef CHICAGO_HAVE_LZMA
#include <lzma.h>
#endif
#ifdef CHICAGO_HAVE_ZLIB
#include <zlib.h>
#endif

#include "platform/usage_error.h"

namespace chicago::fit {

namespace {

bool EndsWith(const std::string& text, const char* end)
{
    const std::size_t n = std::strlen(end);
    if (text.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i])
            return false;
    }
    return true;
}

constexpr std::size_t kPackedBuffer = 1 << 16;

}  // namespace

TPacking PackingOf(const std::string& name)
{
    if (EndsWith(name, ".xz"))
        return TPacking::Xz;
    if (EndsWith(name, ".gz"))
        return TPacking::Gzip;
    return TPacking::None;
}

bool HasXz()
{
#ifdef CHICAGO_HAVE_LZMA
    return true;
#else
    return false;
#endif
}

bool HasGzip()
{
#ifdef CHICAGO_HAVE_ZLIB
    return true;
#else
    return false;
#endif
}

// The library's state and the packed bytes read but not yet unpacked.
struct TPackedInput::TUnpacker {
    std::vector<unsigned char> in = std::vector<unsigned char>(kPackedBuffer);
    bool ended = false;  // the packed file is read to its end
#ifdef CHICAGO_HAVE_LZMA
    lzma_stream xz = LZMA_STREAM_INIT;
#endif
#ifdef CHICAGO_HAVE_ZLIB
    z_stream gz{};
    bool gzOpen = false;
    bool member = false;  // inside a gzip member (several may follow one another)
#endif
    ~TUnpacker()
    {
#ifdef CHICAGO_HAVE_LZMA
        lzma_end(&xz);
#endif
#ifdef CHICAGO_HAVE_ZLIB
        if (gzOpen)
            inflateEnd(&gz);
#endif
    }
};

TPackedInput::TPackedInput(const std::string& path, const std::string& label)
    : label_(label), packing_(PackingOf(path))
{
    if (packing_ == TPacking::Xz && !HasXz())
        throw TUsageError(label + ": this build reads no .xz records; unpack it first (xz -d), or pack it "
                                  "with gzip");
    if (packing_ == TPacking::Gzip && !HasGzip())
        throw TUsageError(label + ": this build reads no .gz records; unpack it first (gzip -d)");
    switch (file_.Open(path)) {
    case TInputStream::TOpened::Missing:
        throw TUsageError(label + ": no such file");
    case TInputStream::TOpened::NotRegular:
        throw TUsageError(label + " is not a regular file (a folder, device or pipe)");
    case TInputStream::TOpened::Regular:
        break;
    }
    if (packing_ == TPacking::None)
        return;
    unpacker_ = std::make_unique<TUnpacker>();
#ifdef CHICAGO_HAVE_LZMA
    if (packing_ == TPacking::Xz &&
        lzma_stream_decoder(&unpacker_->xz, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK)
        throw TUsageError(label + ": the xz unpacker could not start");
#endif
#ifdef CHICAGO_HAVE_ZLIB
    if (packing_ == TPacking::Gzip) {
        if (inflateInit2(&unpacker_->gz, 15 + 16) != Z_OK)
            throw TUsageError(label + ": the gzip unpacker could not start");
        unpacker_->gzOpen = true;
    }
#endif
}

TPackedInput::~TPackedInput() = default;

std::size_t TPackedInput::ReadRaw(char* buffer, std::size_t size)
{
    const std::size_t got = file_.Read(buffer, size);
    read_ += got;
    return got;
}

std::size_t TPackedInput::Read(char* buffer, std::size_t size)
{
    if (packing_ == TPacking::None)
        return ReadRaw(buffer, size);
    TUnpacker& u = *unpacker_;
#ifdef CHICAGO_HAVE_LZMA
    if (packing_ == TPacking::Xz) {
        lzma_stream& s = u.xz;
        s.next_out = reinterpret_cast<std::uint8_t*>(buffer);
        s.avail_out = size;
        while (s.avail_out == size) {
            if (s.avail_in == 0 && !u.ended) {
                s.next_in = u.in.data();
                s.avail_in = ReadRaw(reinterpret_cast<char*>(u.in.data()), u.in.size());
                u.ended = s.avail_in == 0;
            }
            const lzma_ret ret = lzma_code(&s, u.ended ? LZMA_FINISH : LZMA_RUN);
            if (ret == LZMA_STREAM_END)
                break;
            if (ret != LZMA_OK)
                throw TUsageError(label_ + (ret == LZMA_BUF_ERROR ? ": the xz data is cut short"
                                                                   : ": the xz data is damaged, or not xz"));
        }
        return size - s.avail_out;
    }
#endif
#ifdef CHICAGO_HAVE_ZLIB
    if (packing_ == TPacking::Gzip) {
        z_stream& s = u.gz;
        s.next_out = reinterpret_cast<Bytef*>(buffer);
        s.avail_out = static_cast<uInt>(size > 0x40000000 ? 0x40000000 : size);
        const uInt asked = s.avail_out;
        while (s.avail_out == asked) {
            if (s.avail_in == 0 && !u.ended) {
                s.next_in = u.in.data();
                s.avail_in = static_cast<uInt>(ReadRaw(reinterpret_cast<char*>(u.in.data()), u.in.size()));
                u.ended = s.avail_in == 0;
            }
            if (s.avail_in == 0 && u.ended) {
                if (u.member)
                    throw TUsageError(label_ + ": the gzip data is cut short");
                break;
            }
            u.member = true;
            const int ret = inflate(&s, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) {
                // Another member may follow, as gzip writes concatenated files.
                u.member = false;
                inflateReset(&s);
                continue;
            }
            if (ret != Z_OK && ret != Z_BUF_ERROR)
                throw TUsageError(label_ + ": the gzip data is damaged, or not gzip");
        }
        return asked - s.avail_out;
    }
#endif
    (void)u;
    return 0;
}

}  // namespace chicago::fit
