// What a report says of itself beside the storm: the sign-off fields of the
// design file it goes into (project, organisation, who prepared, checked
// and approved it, its number and date) and where r comes from, read from
// a small TOML file:
//
//   [report]
//   project      = "某某路雨水管道工程"
//   organisation = "某某市政设计研究院"
//   prepared_by  = "张三"
//   checked_by   = "李四"
//   approved_by  = "王五"
//   number       = "JS-2026-017"
//   date         = 2026-12-21        # or a text
//   r_basis      = "《某市暴雨强度公式及查算图表》雨峰位置"
//
// Every key may be left out: the report prints a line to fill by hand.
#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace chicago {

struct TReportInfo {
    std::string project;       // 项目/工程名称
    std::string organisation;  // 编制单位
    std::string preparedBy;    // 编制
    std::string checkedBy;     // 校核
    std::string approvedBy;    // 审核
    std::string number;        // 报告编号
    std::string date;          // empty: the day the report is made (ReportDate)
    std::string rBasis;        // where the peak ratio r comes from
};

// A report-information file that cannot be read or does not follow the
// layout: the message names the file, and the key or line at fault.
class EReportInfo : public EException {
public:
    using EException::EException;
};

// Reads the [report] table of the file at path (UTF-8). Unknown keys,
// values that are no text (the date may be a TOML date, the number a whole
// number), a file without [report] and a file that is no TOML are
// EReportInfo.
TReportInfo ReadReportInfoFile(const std::string& path);

// The same for the text of such a file; `name` is what the messages call it.
TReportInfo ParseReportInfo(std::string_view text, const std::string& name);

// "YYYY-MM-DD", the UTC day of `seconds` since 1970-01-01 00:00 UTC, so
// that a report made at one moment reads the same in every time zone.
std::string ReportDate(std::int64_t seconds);

}  // namespace chicago
