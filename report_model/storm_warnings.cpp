#include "report_model/storm_warnings.h"

#include <charconv>
#include <vector>

#include "storm/four_decimals.h"
#include "platform/errors.h"
#include "platform/regional.h"
#include "platform/threads.h"
#include "storm/number_text.h"

namespace chicago {

namespace {

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

namespace {

// The negative values of series[begin, end): how many, and the first.
TNegativeRain CountNegative(std::span<const double> series, std::size_t begin, std::size_t end)
{
    TNegativeRain found;
    std::size_t count = 0;
    for (std::size_t k = begin; k < end; ++k)
        count += series[k] < 0;
    found.count = count;
    if (count > 0)
        for (std::size_t k = begin; k < end; ++k)
            if (series[k] < 0) {
                found.firstMinute = k;
                break;
            }
    return found;
}

// Below this many minutes the series is looked through on the calling
// thread alone.
constexpr std::size_t kMinutesForThreads = std::size_t{1} << 20;

}  // namespace

std::optional<TNegativeRain> FindNegativeRain(std::span<const double> series, const TStormParameters& params)
{
    // A long storm's series is read in parts on every CPU: a look through
    // it on one thread would be a tenth of the run's time at 10^7 minutes.
    const unsigned threads = series.size() < kMinutesForThreads ? 1u : UsableCpuCount();
    std::vector<TNegativeRain> parts(threads);
    RunOnThreads(threads, [&](unsigned i) {
        parts[i] = CountNegative(series, series.size() * i / threads, series.size() * (i + 1) / threads);
    });
    TNegativeRain found;
    for (const TNegativeRain& part : parts) {
        if (part.count > 0 && found.count == 0)
            found.firstMinute = part.firstMinute;
        found.count += part.count;
    }
    if (found.count == 0)
        return std::nullopt;
    found.minutes = series.size();
    found.nAboveOne = params.n > 1;
    return found;
}

std::string MmPerMinuteA(double A, const std::string& decimalSeparator)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, kLitresPerHectareSecondInMmPerMinute * A,
                                        std::chars_format::general, 15);
    return WithDecimalSeparator(std::string(text, written.ptr), WritableSeparator(decimalSeparator));
}

std::optional<TMmPerMinuteA> FindMmPerMinuteA(const TTypedNumber& A, const std::string& decimalSeparator)
{
    if (!A.Read() || !(A.value > 0 && A.value < 100))
        return std::nullopt;
    return TMmPerMinuteA{Trimmed(A.text), MmPerMinuteA(A.value, decimalSeparator)};
}

std::vector<std::string> ReportWarnings(const std::optional<TMmPerMinuteA>& mmPerMinuteA,
                                        const std::optional<TNegativeRain>& negativeRain,
                                        std::span<const double> blockDepth)
{
    std::vector<std::string> warnings;
    if (mmPerMinuteA)
        warnings.push_back("A = " + mmPerMinuteA->typed +
                           " 小于 100，与 mm/min 形式公式 i = A₁(1 + c·lg P)/(t + b)^n 中 A₁ 的量级相当。"
                           "若所用公式为 mm/min 形式，应输入 A = 167 × A₁ = " +
                           mmPerMinuteA->product + "；本计算书按输入的 A 计算。");
    if (negativeRain) {
        const TNegativeRain& n = *negativeRain;
        std::string text = "雨强在第 " + std::to_string(n.firstMinute) + " 分钟为负";
        if (n.count > 1)
            text += "，" + std::to_string(n.minutes) + " 个逐分钟值中共 " + std::to_string(n.count) + " 个为负";
        std::size_t negativeBlocks = 0;
        for (const double v : blockDepth)
            negativeBlocks += v < 0;
        if (negativeBlocks > 0)
            text += "，" + std::to_string(blockDepth.size()) + " 个时段中 " + std::to_string(negativeBlocks) +
                    " 个时段雨量为负";
        if (n.nAboveOne)
            text += "（n > 1 时，离雨峰较远处的曲线低于零）";
        text += "。SWMM 等模型会不加提示地读入负雨量；校核表中大于 1 的比值亦由此而来。";
        warnings.push_back(std::move(text));
    }
    return warnings;
}

}  // namespace chicago
