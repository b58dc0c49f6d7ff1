// What the model tests share: the fixtures of swmm_models/, a design storm
// made as the exports make it, and a model with the lines an edit promises
// to change taken out, to compare with the model before.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "export/swmm_model.h"
#include "tests/export/export_fixtures.h"
#include "tests/support/test_support.h"

namespace chicago::testing {

inline std::string ReadModel(const std::string& name) { return ReadAll(fs::path(CHICAGO_SWMM_MODELS) / name); }

struct TDesignStorm {
    TModelStorm storm;
    double total = 0;  // mm
};

// The design storm of P = 10 years, T = 120 minutes, as series
// Chicago_P10_T120 of gage RG1: a value a minute, or a block of step.
inline TDesignStorm DesignStorm(std::int64_t step, std::optional<TStormTime> start)
{
    const TGeneratedStorm storm = StormOf({"1000", "10", "1", "0.5", "10", "120", "0.4"});
    TExportSettings settings;
    settings.step = step;
    settings.start = start;
    const TExportRows rows = RowsOf(storm, settings);
    return {ModelStormOf(rows, "Chicago_P10_T120", "RG1"), rows.Total()};
}

inline std::string LfToCrLf(const std::string& text)
{
    std::string out;
    for (const char ch : text)
        out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
}

// The text without the lines an edit may change: the series' lines in
// [TIMESERIES], the gages' in [RAINGAGES] and [SYMBOLS], the options', and
// the headings of sections the edit adds (not in `before`) with the blank
// line before each.
inline std::string WithoutPromisedLines(const std::string& text, const std::set<std::string>& names,
                                        const std::set<std::string>& options, const std::string& before = {})
{
    const auto upper = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return s;
    };
    const auto firstWord = [](const std::string& line) {
        const std::size_t b = line.find_first_not_of(" \t\r\n");
        if (b == std::string::npos)
            return std::string();
        return line.substr(b, line.find_first_of(" \t\r\n;", b) - b);
    };
    std::vector<std::string> kept;
    std::string section;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        const std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl + 1 - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        const std::string word = upper(firstWord(line));
        if (!word.empty() && word[0] == '[') {
            section = word;
            if (!before.empty() && upper(before).find(word) == std::string::npos) {
                if (!kept.empty() && firstWord(kept.back()).empty())
                    kept.pop_back();
                continue;
            }
        }
        const bool named = names.count(word) > 0;
        if ((section.starts_with("[TIMESERIES") || section.starts_with("[RAINGAGE") || section.starts_with("[SYMBOL")) &&
            named)
            continue;
        if (section.starts_with("[OPTION") && options.count(word))
            continue;
        kept.push_back(line);
    }
    std::string out;
    for (const std::string& line : kept)
        out += line;
    return out;
}

}  // namespace chicago::testing
