// One storm from the command line: the generation, its exports and its
// summary line.
#pragma once

#include <array>
#include <iosfwd>
#include <string>

#include "export/export_rows.h"
#include "export/report_info.h"
#include "cli/options.h"
#include "platform/paths.h"
#include "storm/parameters.h"

namespace chicago {

// The seven parameter texts, in the order A b c n P T r.
using TStormTexts7 = std::array<std::string, 7>;

class TStormRun {
public:
    // reportInfo: the report's sign-off, read from --report-info.
    TStormRun(const TOptions& options, const TExportSettings& settings, const std::string& decimalSeparator,
              std::ostream& out, std::ostream& err, TReportInfo reportInfo = {});

    // The message dialog of the command line: a line on standard error.
    TUserMessage ShowMessage() const;

    // One generation into directory, then its exports (their file names
    // joined to exportDirectory), then its summary line on standard output.
    void Run(const TStormTexts7& texts, const std::string& directory, const std::string& exportDirectory);

private:
    const TOptions& options_;
    const TExportSettings& settings_;
    const std::string& separator_;
    std::ostream& out_;
    std::ostream& err_;
    TReportInfo reportInfo_;
};

}  // namespace chicago
