// Fuzz target for the template reader of the same-frequency pattern: a
// template or an EException naming the line, never another exception, a
// crash or a sanitizer's report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/errors.h"
#include "storm/storm_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)chicago::ParseStormTemplate(text, "fuzz.csv");
    } catch (const chicago::EException&) {
    }
    return 0;
}
