// Fuzz target for the report-info reader: a [report] table or an
// EReportInfo, never another exception, a crash or a sanitizer's report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report_model/report_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)chicago::ParseReportInfo(text, "fuzz.toml");
    } catch (const chicago::EReportInfo&) {
    }
    return 0;
}
