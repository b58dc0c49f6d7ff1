// Fuzz target for ParseNumberText.
//
// Input: the first byte chooses the decimal separator (its value modulo 3:
// ".", "," or the Arabic decimal separator U+066B, two bytes in UTF-8); the
// remaining bytes are the text. For every input the reader must either give
// a finite double or raise EConvertError or EOverflow with their exact
// messages, and it must agree with the plain model in number_text_model.h on
// the verdict and, bit for bit, on the value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/number_text_model.h"
#include "platform/errors.h"
#include "storm/number_text.h"

namespace {

using chicago::fuzz::TModelVerdict;

constexpr std::string_view kSeparators[] = {".", ",", "\xD9\xAB"};

const char* VerdictName(TModelVerdict v)
{
    switch (v) {
    case TModelVerdict::Refused: return "EConvertError";
    case TModelVerdict::Overflow: return "EOverflow";
    case TModelVerdict::Value: return "a value";
    }
    return "?";
}

[[noreturn]] void Fail(std::string_view text, std::string_view sep, const char* what)
{
    std::fprintf(stderr, "ParseNumberText(\"");
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\')
            std::fputc(u, stderr);
        else
            std::fprintf(stderr, "\\x%02X", u);
    }
    std::fprintf(stderr, "\", sep of %zu bytes starting 0x%02X): %s\n", sep.size(),
                 static_cast<unsigned char>(sep[0]), what);
    std::abort();
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view sep = kSeparators[0];
    std::string_view text;
    if (size > 0) {
        sep = kSeparators[data[0] % 3];
        text = std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
    }

    TModelVerdict actual;
    double value = 0;
    try {
        value = chicago::ParseNumberText(text, sep);
        actual = TModelVerdict::Value;
    } catch (const chicago::EConvertError& e) {
        if (e.message() != "'" + std::string(text) + "' is not a valid floating point value")
            Fail(text, sep, "EConvertError with a wrong message");
        actual = TModelVerdict::Refused;
    } catch (const chicago::EOverflow& e) {
        if (e.message() != "Floating point overflow")
            Fail(text, sep, "EOverflow with a wrong message");
        actual = TModelVerdict::Overflow;
    } catch (...) {
        Fail(text, sep, "raised something other than EConvertError or EOverflow");
    }
    if (actual == TModelVerdict::Value && !std::isfinite(value))
        Fail(text, sep, "returned a value that is not finite");

    const chicago::fuzz::TModelResult expected = chicago::fuzz::ReadNumberTextModel(text, sep);
    if (actual != expected.verdict) {
        char what[160];
        std::snprintf(what, sizeof what, "gave %s where the model gives %s", VerdictName(actual),
                      VerdictName(expected.verdict));
        Fail(text, sep, what);
    }
    if (actual == TModelVerdict::Value && !SameBits(value, expected.value)) {
        char what[160];
        std::snprintf(what, sizeof what, "gave %.17g where the model gives %.17g", value, expected.value);
        Fail(text, sep, what);
    }
    return 0;
}
