#include "export/storm_pattern.h"

#include <new>

#include "platform/errors.h"
#include "platform/path_text.h"
#include "platform/whole_file.h"
#include "storm/nested_storm.h"
#include "storm/same_frequency.h"

namespace chicago {

namespace {

constexpr std::uintmax_t kMostTemplateBytes = 64u << 20;

}  // namespace

std::string_view PatternName(TStormPattern pattern)
{
    switch (pattern) {
    case TStormPattern::Chicago: return "chicago";
    case TStormPattern::Nested: return "nested";
    case TStormPattern::SameFrequency: return "same-frequency";
    }
    return {};
}

std::optional<TStormPattern> PatternNamed(std::string_view name)
{
    for (const TStormPattern p : {TStormPattern::Chicago, TStormPattern::Nested, TStormPattern::SameFrequency})
        if (name == PatternName(p))
            return p;
    return std::nullopt;
}

std::string_view PatternCaption(TStormPattern pattern)
{
    switch (pattern) {
    case TStormPattern::Chicago: return "芝加哥雨型";
    case TStormPattern::Nested: return "嵌套时段雨型";
    case TStormPattern::SameFrequency: return "同频率分析法雨型";
    }
    return {};
}

TStormTemplate ReadStormTemplateFile(const std::string& path)
{
    const std::filesystem::path native = PathFromUtf8(path);
    std::error_code error;
    const auto status = std::filesystem::status(native, error);
    if (error || !std::filesystem::exists(status))
        throw EException(TMessage("cannot be read (no such file)", {}, path + ": "));
    if (std::filesystem::is_directory(status))
        throw EException(TMessage("cannot be read (a folder)", {}, path + ": "));
    const std::uintmax_t size = std::filesystem::file_size(native, error);
    if (!error && size > kMostTemplateBytes)
        throw EException(TMessage("cannot be read (a template is at most 64 MiB)", {}, path + ": "));
    TWholeFile file;
    try {
        file = ReadWholeFile(path, TInputKind::Template);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    switch (file.fault) {
    case TReadFault::None: break;
    case TReadFault::Open: throw EException(TMessage("cannot be read (%1)", {file.systemText}, path + ": "));
    case TReadFault::NotRegular:
        if (file.problem == "a folder")
            throw EException(TMessage("cannot be read (a folder)", {}, path + ": "));
        throw EException(TMessage("cannot be read (%1)", {file.problem}, path + ": "));
    case TReadFault::TooLarge:
        throw EException(TMessage("cannot be read (a template is at most 64 MiB)", {}, path + ": "));
    case TReadFault::Read: RaiseReadError(file, path);
    }
    return ParseStormTemplate(file.bytes, path);
}

TBlockSeries BuildPatternBlocks(TStormPattern pattern, const TStormTemplate* storm, const TStormParameters& params,
                                std::int64_t step)
{
    switch (pattern) {
    case TStormPattern::Chicago: return BuildBlockStorm(params, step);
    case TStormPattern::Nested: return BuildNestedStorm(params, step).blocks;
    case TStormPattern::SameFrequency: {
        if (storm == nullptr)
            throw ERangeError();
        TSameFrequencyStorm minutes = BuildSameFrequencyStorm(params, *storm);
        if (step == 1)
            return std::move(minutes.minutes);
        return SumIntoBlocks(minutes.minutes, step);
    }
    }
    throw ERangeError();
}

std::vector<std::int64_t> PatternDurations(TStormPattern pattern, std::int64_t durationMinutes)
{
    if (pattern != TStormPattern::SameFrequency)
        return {};
    return SameFrequencyDurations(durationMinutes);
}

}  // namespace chicago
