#include "platform/commit_record.h"

#include <cstdint>
#include <cstdio>

#include "platform/native_file.h"

namespace chicago::native {

namespace {

constexpr std::string_view kPrefix = ".chicago-storm.commit-";
constexpr std::string_view kHeader = "chicago-storm commit 1\n";

std::uint64_t Checksum(std::string_view bytes)
{
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// A field is its length in decimal, a colon and its bytes, so that any
// name (newlines included) is kept as it is.
void PutField(std::string& out, std::string_view field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

bool TakeField(std::string_view& in, std::string& field)
{
    std::size_t length = 0, i = 0;
    while (i < in.size() && in[i] >= '0' && in[i] <= '9' && i < 12)
        length = length * 10 + static_cast<std::size_t>(in[i++] - '0');
    if (i == 0 || i >= in.size() || in[i] != ':' || in.size() - i - 1 < length)
        return false;
    field.assign(in.substr(i + 1, length));
    in.remove_prefix(i + 1 + length);
    return true;
}

bool TakeByte(std::string_view& in, char c)
{
    if (in.empty() || in[0] != c)
        return false;
    in.remove_prefix(1);
    return true;
}

std::string Hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::string CommitRecordName() { return std::string(kPrefix) + RandomLetters(); }

bool IsCommitRecordName(std::string_view name)
{
    return name.substr(0, kPrefix.size()) == kPrefix && IsRandomLetters(name.substr(kPrefix.size()));
}

// chicago-storm commit 1
// <deciding record>
// <number of other records>
// <other record>                    one line each
// <folder> <temporary> <target>     one line a file
// end <checksum of everything before "end">
std::string EncodeCommitRecord(const TCommitRecord& record)
{
    std::string out(kHeader);
    PutField(out, record.deciding);
    out += '\n';
    out += std::to_string(record.others.size());
    out += '\n';
    for (const std::string& other : record.others) {
        PutField(out, other);
        out += '\n';
    }
    for (const TCommitEntry& e : record.entries) {
        PutField(out, e.folder);
        out += ' ';
        PutField(out, e.temporary);
        out += ' ';
        PutField(out, e.target);
        out += '\n';
    }
    const std::uint64_t sum = Checksum(out);
    out += "end " + Hex(sum) + "\n";
    return out;
}

bool DecodeCommitRecord(std::string_view text, TCommitRecord& record)
{
    const std::size_t end = text.rfind("end ");
    if (end == std::string_view::npos || text.size() != end + 4 + 16 + 1 || text.back() != '\n' ||
        text.substr(end + 4, 16) != Hex(Checksum(text.substr(0, end))))
        return false;
    std::string_view in = text.substr(0, end);
    if (in.substr(0, kHeader.size()) != kHeader)
        return false;
    in.remove_prefix(kHeader.size());
    TCommitRecord decoded;
    if (!TakeField(in, decoded.deciding) || !TakeByte(in, '\n'))
        return false;
    std::size_t others = 0, digits = 0;
    while (!in.empty() && in[0] >= '0' && in[0] <= '9' && digits++ < 6) {
        others = others * 10 + static_cast<std::size_t>(in[0] - '0');
        in.remove_prefix(1);
    }
    if (digits == 0 || !TakeByte(in, '\n'))
        return false;
    for (std::size_t i = 0; i < others; ++i) {
        std::string other;
        if (!TakeField(in, other) || !TakeByte(in, '\n'))
            return false;
        decoded.others.push_back(std::move(other));
    }
    while (!in.empty()) {
        TCommitEntry e;
        if (!TakeField(in, e.folder) || !TakeByte(in, ' ') || !TakeField(in, e.temporary) || !TakeByte(in, ' ') ||
            !TakeField(in, e.target) || !TakeByte(in, '\n'))
            return false;
        decoded.entries.push_back(std::move(e));
    }
    record = std::move(decoded);
    return true;
}

}  // namespace chicago::native
