#include "platform/toml_nesting.h"

namespace chicago {

namespace {

// The scan's reading of the text, one character at a time.
class TNestingScan {
public:
    explicit TNestingScan(std::string_view text) : text_(text) {}

    std::optional<TTextPlace> Run()
    {
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == '"' || c == '\'') {
                SkipString(c);
                continue;
            }
            if (c == '#') {
                while (i_ < text_.size() && text_[i_] != '\n')
                    Step();
                continue;
            }
            if (c == '[' || c == '{') {
                ++open_;
            } else if ((c == ']' || c == '}') && open_ > 0) {
                --open_;
            } else if (c == '.') {
                ++dots_;
            }
            // The dots of one key (or of one number) end where it ends.
            if (c == '=' || c == ',' || c == '\n' || c == '[' || c == '{' || c == ']' || c == '}')
                dots_ = 0;
            if (open_ + dots_ > kMostTomlNesting)
                return place_;
            Step();
        }
        return std::nullopt;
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

    // A string from its opening quote to past its closing one (or the end
    // of the text); a basic string's escapes are passed over.
    void SkipString(char quote)
    {
        const bool multiLine = text_.substr(i_, 3) == std::string(3, quote);
        const std::size_t quotes = multiLine ? 3 : 1;
        for (std::size_t k = 0; k < quotes; ++k)
            Step();
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == '\\' && quote == '"' && i_ + 1 < text_.size()) {
                Step();
                Step();
                continue;
            }
            if (!multiLine && c == '\n')
                return;
            if (c == quote && (!multiLine || text_.substr(i_, 3) == std::string(3, quote))) {
                for (std::size_t k = 0; k < quotes; ++k)
                    Step();
                return;
            }
            Step();
        }
    }

    std::string_view text_;
    std::size_t i_ = 0;
    TTextPlace place_;
    int open_ = 0;
    int dots_ = 0;
};

}  // namespace

std::optional<TTextPlace> TooDeepTomlNesting(std::string_view text) { return TNestingScan(text).Run(); }

std::string TomlNestingProblem()
{
    return "nested deeper than " + std::to_string(kMostTomlNesting) +
           " levels (brackets, braces and the dots of keys)";
}

}  // namespace chicago
