#include "platform/one_line_text.h"

namespace chicago {

std::string OneLineText(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    bool cut = false;
    if (text.size() > kMostQuoted) {
        std::size_t end = kMostQuoted;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    if (cut)
        out += "…";
    return out;
}

}  // namespace chicago
