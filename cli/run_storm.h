// One storm from the command line: the generation, its exports and its
// summary line.
#pragma once

#include <array>
#include <iosfwd>
#include <string>

#include "export/export_rows.h"
#include "cli/options.h"
#include "platform/export_file.h"
#include "platform/paths.h"
#include "storm/parameters.h"

namespace chicago {

// The seven parameter texts, in the order A b c n P T r.
using TStormTexts7 = std::array<std::string, 7>;

// A run of a batch whose files are written but not yet in place.
struct TPendingRun {
    TFileSet files;
    std::string summary;
};

class TStormRun {
public:
    TStormRun(const TOptions& options, const TExportSettings& settings, const std::string& decimalSeparator,
              std::ostream& out, std::ostream& err);

    // The message dialog of the command line: a line on standard error.
    TUserMessage ShowMessage() const;

    // One generation into directory, then its exports (their file names
    // joined to exportDirectory); its summary line on standard output is
    // written before the first file is put in place, and a summary that
    // cannot be written fails the run with every file as it was. With
    // pending, the files are written out into pending->files and left
    // there with the summary, for the batch to put in place.
    void Run(const TStormTexts7& texts, const std::string& directory, const std::string& exportDirectory,
             TPendingRun* pending = nullptr);

    // The summary line on its stream (standard error when an export goes
    // to standard output), flushed; a failure raises.
    void WriteSummary(const std::string& summary);

private:
    const TOptions& options_;
    const TExportSettings& settings_;
    const std::string& separator_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace chicago
