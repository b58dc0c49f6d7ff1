// A second, deliberately plain reading of the number-text rule, kept apart
// from the scanner in storm/ so that the fuzz target can set the two against
// each other. It is written as a token classifier and a table-like state
// machine; it shares no code with the real reader.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace chicago::fuzz {

enum class TModelVerdict {
    Refused,   // the text breaks the rule, or its value is beyond the extended range
    Overflow,  // the text follows the rule but the value is beyond the double range
    Value,     // a double
};

struct TModelResult {
    TModelVerdict verdict = TModelVerdict::Refused;
    double value = 0;
};

namespace detail {

enum class TToken { Space, Sign, Digit, Separator, ExponentLetter, Other };

enum class TState {
    Leading,       // spaces before the number
    AfterSign,     // a sign read, the mantissa not yet begun
    IntegerPart,   // at least one digit, no separator yet
    FractionPart,  // the separator read
    ExponentStart, // the letter E read
    ExponentSign,  // E and its sign read
    ExponentDigits,
    Trailing,      // spaces after the number
};

inline bool IsAccepting(TState s)
{
    return s != TState::Leading && s != TState::AfterSign;
}

}  // namespace detail

// Follows the rule on `text` with `separator` as the decimal separator (one
// or more bytes that are neither digits, signs, spaces nor E). The value is
// computed by the C library from a normalised "I.FeX" text, with the long
// double reader deciding whether the extended range is left.
inline TModelResult ReadNumberTextModel(std::string_view text, std::string_view separator)
{
    using detail::TState;
    using detail::TToken;

    bool negative = false;
    bool exponentNegative = false;
    int exponent = 0;
    std::string integerDigits, fractionDigits;

    TState state = TState::Leading;
    std::size_t pos = 0;
    while (pos < text.size()) {
        TToken token;
        std::size_t width = 1;
        const char ch = text[pos];
        if (!separator.empty() && text.compare(pos, separator.size(), separator) == 0) {
            token = TToken::Separator;
            width = separator.size();
        } else if (ch == ' ') {
            token = TToken::Space;
        } else if (ch == '+' || ch == '-') {
            token = TToken::Sign;
        } else if (ch >= '0' && ch <= '9') {
            token = TToken::Digit;
        } else if (ch == 'e' || ch == 'E') {
            token = TToken::ExponentLetter;
        } else {
            token = TToken::Other;
        }

        bool ok = true;
        switch (state) {
        case TState::Leading:
            if (token == TToken::Space) {
            } else if (token == TToken::Sign) {
                negative = ch == '-';
                state = TState::AfterSign;
            } else if (token == TToken::Digit) {
                integerDigits += ch;
                state = TState::IntegerPart;
            } else if (token == TToken::Separator) {
                state = TState::FractionPart;
            } else {
                ok = false;
            }
            break;
        case TState::AfterSign:
            if (token == TToken::Digit) {
                integerDigits += ch;
                state = TState::IntegerPart;
            } else if (token == TToken::Separator) {
                state = TState::FractionPart;
            } else {
                ok = false;
            }
            break;
        case TState::IntegerPart:
            if (token == TToken::Digit)
                integerDigits += ch;
            else if (token == TToken::Separator)
                state = TState::FractionPart;
            else if (token == TToken::ExponentLetter)
                state = TState::ExponentStart;
            else if (token == TToken::Space)
                state = TState::Trailing;
            else
                ok = false;
            break;
        case TState::FractionPart:
            if (token == TToken::Digit)
                fractionDigits += ch;
            else if (token == TToken::ExponentLetter)
                state = TState::ExponentStart;
            else if (token == TToken::Space)
                state = TState::Trailing;
            else
                ok = false;
            break;
        case TState::ExponentStart:
            if (token == TToken::Sign) {
                exponentNegative = ch == '-';
                state = TState::ExponentSign;
                break;
            }
            [[fallthrough]];
        case TState::ExponentSign:
        case TState::ExponentDigits:
            if (token == TToken::Digit) {
                // Once the exponent has reached 500 no further digit is read,
                // and a digit left over spoils the text.
                if (exponent >= 500)
                    ok = false;
                else
                    exponent = exponent * 10 + (ch - '0');
                state = TState::ExponentDigits;
            } else if (token == TToken::Space) {
                state = TState::Trailing;
            } else {
                ok = false;
            }
            break;
        case TState::Trailing:
            ok = token == TToken::Space;
            break;
        }
        if (!ok)
            return {};
        pos += width;
    }
    if (!detail::IsAccepting(state))
        return {};

    std::string normalised;
    if (negative)
        normalised += '-';
    normalised += integerDigits.empty() ? "0" : integerDigits;
    normalised += '.';
    normalised += fractionDigits.empty() ? "0" : fractionDigits;
    normalised += 'e';
    normalised += exponentNegative ? "-" : "";
    normalised += std::to_string(exponent);

    if (std::isinf(std::strtold(normalised.c_str(), nullptr)))
        return {};
    const double d = std::strtod(normalised.c_str(), nullptr);
    if (std::isinf(d))
        return {TModelVerdict::Overflow, 0};
    return {TModelVerdict::Value, d};
}

}  // namespace chicago::fuzz
