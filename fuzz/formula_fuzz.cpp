// Fuzz target for the formula file reader: any text is a formula file or a
// TFormulaError naming what is wrong, never another exception, a crash or
// a report of the sanitizers. A file that reads is chosen from and resolved
// at a few return periods, as a run would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formula/formula.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const chicago::TFormulaFile file = chicago::ParseFormulaText(text, "fuzz.toml");
        (void)file.Coverage();
        for (const chicago::TFormulaForm form : file.Forms())
            for (const double P : {0.5, 1.0, 2.0, 10.0, 100.0}) {
                try {
                    (void)chicago::ResolveFormula(file, form, P);
                } catch (const chicago::TFormulaError&) {
                }
            }
    } catch (const chicago::TFormulaError&) {
    }
    return 0;
}
