#include "platform/toml_scan.h"

#include <cstdint>
#include <cstdio>

namespace chicago {

namespace {

// The characters toml++ 3.3's test for horizontal whitespace reaches its
// "unreachable" end for.
bool ParserCannotTake(std::uint32_t c)
{
    return (c >= 0xA1 && c <= 0x499) || (c >= 0x2C8E && c <= 0x3087 && c != 0x3000) || (c >= 0xFB06 && c <= 0xFEFE);
}

// What toml++ takes for whitespace, line ends included.
bool ParserWhitespace(std::uint32_t c)
{
    return c == '\t' || c == ' ' || (c >= '\n' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           c == 0x180E || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

// The length of the UTF-8 sequence led by byte (1 for ASCII and for a byte
// that leads none).
std::size_t SequenceLength(unsigned char byte) { return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1; }

// The code point of the UTF-8 sequence at text[i], 0 for a broken one.
std::uint32_t CodePointAt(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    std::uint32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    return c;
}

std::string NestingProblem()
{
    return "nested deeper than " + std::to_string(kMostTomlNesting) +
           " levels (brackets, braces and the dots of keys)";
}

// The scan's reading of the text, one character at a time.
class TTomlScan {
public:
    explicit TTomlScan(std::string_view text) : text_(text) {}

    std::optional<TTomlScanFault> Run()
    {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            i_ = 3;
        while (i_ < text_.size() && !fault_) {
            const char c = text_[i_];
            if (static_cast<unsigned char>(c) >= 0x80) {
                Fail("a character that is not ASCII outside quotes");
                break;
            }
            if (bare_) {
                // A value that is no string (a number, a date, true) runs to
                // the first of these, whatever lies between: the parser reads
                // it so, quotes and brackets included. A date (2026-12-21)
                // with a space and a digit after it runs on as a date-time
                // with a space for its T, the character after the digit
                // taken whatever it is.
                const bool dateThenSpace = c == ' ' && i_ - bareStart_ == 10 && text_[bareStart_ + 4] == '-' &&
                                           text_[bareStart_ + 7] == '-' && i_ + 1 < text_.size() &&
                                           text_[i_ + 1] >= '0' && text_[i_ + 1] <= '9';
                if (dateThenSpace) {
                    bareStart_ = i_;
                    Step();
                    Step();
                    if (i_ < text_.size() && static_cast<unsigned char>(text_[i_]) < 0x80)
                        Step();
                    continue;
                }
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ']' || c == '}' || c == '#')
                    bare_ = false;
                else {
                    Step();
                    continue;
                }
            }
            if (c == '"' || c == '\'') {
                SkipString(c);
                continue;
            }
            if (c == '#') {
                while (i_ < text_.size() && text_[i_] != '\n')
                    Step();
                continue;
            }
            Structure(c);
            if (static_cast<int>(open_.size()) + dots_ > kMostTomlNesting) {
                Fail(NestingProblem());
                break;
            }
            Step();
        }
        return fault_;
    }

private:
    void Step()
    {
        if (text_[i_] == '\n') {
            ++place_.line;
            place_.column = 1;
        } else {
            ++place_.column;
        }
        ++i_;
    }

    void Fail(std::string problem) { fault_ = TTomlScanFault{place_, std::move(problem)}; }

    bool At(std::string_view what) const { return text_.substr(i_, what.size()) == what; }

    // A string from its opening quote to past its closing one (or the end
    // of its line, or of the text); a basic string's escapes are passed over.
    void SkipString(char quote)
    {
        const std::string closing(3, quote);
        const bool multiLine = At(closing);
        const std::size_t quotes = multiLine ? 3 : 1;
        for (std::size_t k = 0; k < quotes; ++k)
            Step();
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == '\\' && quote == '"') {
                Step();
                if (multiLine)
                    AfterBackslash();
                else if (i_ < text_.size() && text_[i_] != '\n')
                    Step();
                if (fault_)
                    return;
                continue;
            }
            if (!multiLine && c == '\n')
                return;
            if (c == quote && (!multiLine || At(closing))) {
                // A multi-line string may end in one or two quotes of its
                // own before its closing three.
                std::size_t run = quotes;
                while (multiLine && run < 5 && i_ + run < text_.size() && text_[i_ + run] == quote)
                    ++run;
                for (std::size_t k = 0; k < run; ++k)
                    Step();
                return;
            }
            Step();
        }
    }

    // Past a multi-line basic string's backslash: an escaped character, or
    // a line-ending backslash with the whitespace and line ends after it,
    // as the parser takes them (U+FEFF, U+3000, ... too).
    void AfterBackslash()
    {
        bool skipped = false;
        while (i_ < text_.size()) {
            const auto byte = static_cast<unsigned char>(text_[i_]);
            if (!ParserWhitespace(byte < 0x80 ? byte : CodePointAt(text_, i_)))
                break;
            for (std::size_t k = SequenceLength(byte); k > 0 && i_ < text_.size(); --k)
                Step();
            skipped = true;
        }
        if (i_ >= text_.size())
            return;
        if (static_cast<unsigned char>(text_[i_]) >= 0x80) {
            const std::uint32_t c = CodePointAt(text_, i_);
            if (ParserCannotTake(c)) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                Fail(std::string("a character this reader cannot take after a line-ending backslash (") + code + ")");
            }
            return;
        }
        if (!skipped)
            Step();  // the escaped character, which may be a quote
    }

    // What c, outside strings and bare values, does to the structure: the
    // brackets and braces open (a table header's, an array's, an inline
    // table's), whether a key or a value comes next, the dots of the key.
    void Structure(char c)
    {
        const char top = open_.empty() ? '\0' : open_.back();
        switch (c) {
        case '=':
            value_ = true;
            dots_ = 0;
            return;
        case '[':
            open_.push_back(value_ ? 'a' : 'h');
            dots_ = 0;
            return;
        case '{':
            open_.push_back('i');
            value_ = false;
            dots_ = 0;
            return;
        case ']':
        case '}':
            if (!open_.empty())
                open_.pop_back();
            value_ = !open_.empty() && open_.back() != 'h' ? true : top != 'h' && value_;
            dots_ = 0;
            return;
        case ',':
            value_ = top == 'a';
            dots_ = 0;
            return;
        case '\n':
            if (open_.empty() || top == 'h')
                value_ = false;
            dots_ = 0;
            return;
        case '.':
            if (!value_)
                ++dots_;
            return;
        case ' ':
        case '\t':
        case '\r':
            return;
        default:
            bare_ = value_;
            bareStart_ = i_;
        }
    }

    std::string_view text_;
    std::size_t i_ = 0;
    TTextPlace place_;
    std::string open_;  // 'h' a table header's bracket, 'a' an array's, 'i' an inline table's brace
    bool value_ = false;  // a value comes next, or is being read
    bool bare_ = false;   // inside a value that is no string
    std::size_t bareStart_ = 0;  // where it began
    int dots_ = 0;
    std::optional<TTomlScanFault> fault_;
};

}  // namespace

std::optional<TTomlScanFault> ScanTomlText(std::string_view text) { return TTomlScan(text).Run(); }

}  // namespace chicago
