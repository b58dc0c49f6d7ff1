#include "report_model/report_info.h"

#include <sstream>
#include <string_view>

#include "formula/toml_reading.h"

#include "platform/whole_file.h"

namespace chicago {

namespace {

struct TKey {
    const char* name;
    std::string TReportInfo::*field;
};

constexpr TKey kKeys[] = {
    {"project", &TReportInfo::project},       {"organisation", &TReportInfo::organisation},
    {"prepared_by", &TReportInfo::preparedBy}, {"checked_by", &TReportInfo::checkedBy},
    {"approved_by", &TReportInfo::approvedBy}, {"number", &TReportInfo::number},
    {"date", &TReportInfo::date},             {"r_basis", &TReportInfo::rBasis},
};

// Two digits, a leading zero below 10.
std::string Two(unsigned value)
{
    const char digits[2] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
    return std::string(digits, 2);
}

// The value as the report prints it, or nothing where the key takes no
// such value.
std::optional<std::string> TextOf(const toml::node& node, std::string_view key)
{
    if (const auto* text = node.as_string())
        return text->get();
    if (key == "number")
        if (const auto* whole = node.as_integer())
            return std::to_string(whole->get());
    if (key == "date")
        if (const auto* date = node.as_date()) {
            const toml::date d = date->get();
            return std::to_string(d.year) + "-" + Two(d.month) + "-" + Two(d.day);
        }
    return std::nullopt;
}

}  // namespace

TReportInfo ParseReportInfo(std::string_view text, const std::string& name)
{
    toml::table file;
    try {
        file = ParseToml(text, name);
    } catch (const ETomlSyntax& e) {
        throw EReportInfo(name + ": line " + std::to_string(e.line) + ": " + e.description);
    }
    const toml::table* report = file["report"].as_table();
    if (report == nullptr)
        throw EReportInfo(name + ": no [report] table");
    TReportInfo info;
    for (const auto& [key, node] : *report) {
        const TKey* known = nullptr;
        for (const TKey& k : kKeys)
            if (key.str() == k.name)
                known = &k;
        if (known == nullptr) {
            std::string names;
            for (const TKey& k : kKeys)
                names += names.empty() ? std::string(k.name) : ", " + std::string(k.name);
            throw EReportInfo(TomlPlace(name, "report", 0, key.str()) + ": no such key (the keys are " + names + ")");
        }
        const std::optional<std::string> value = TextOf(node, key.str());
        if (!value)
            throw EReportInfo(TomlPlace(name, "report", 0, key.str()) + ": " +
                              (key.str() == "date"     ? "a text or a date (2026-12-21) is needed"
                               : key.str() == "number" ? "a text or a whole number is needed"
                                                       : "a text in quotes is needed"));
        info.*(known->field) = *value;
    }
    return info;
}

TReportInfo ReadReportInfoFile(const std::string& path)
{
    const TWholeFile file = ReadWholeFile(path, TInputKind::ReportInfo);
    switch (file.fault) {
    case TReadFault::None: break;
    case TReadFault::Open: throw EReportInfo(path + ": cannot be read");
    case TReadFault::NotRegular: throw EReportInfo(path + ": cannot be read (" + file.problem + ")");
    case TReadFault::TooLarge:
        throw EReportInfo(path + ": cannot be read (a report-info file is at most " +
                          MostBytesText(TInputKind::ReportInfo) + ")");
    case TReadFault::Read: RaiseReadError(file, path);
    }
    return ParseReportInfo(file.bytes, path);
}

std::string ReportDate(std::int64_t seconds)
{
    // Days since 1970-01-01 to the civil date (Howard Hinnant's algorithm).
    std::int64_t days = seconds / 86400;
    if (seconds % 86400 < 0)
        --days;
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2);
    return std::to_string(year) + "-" + Two(month) + "-" + Two(day);
}

}  // namespace chicago
