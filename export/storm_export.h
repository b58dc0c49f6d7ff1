// One export of a storm already generated, as the result window writes it:
// the rows made as the command line's run makes them, then the writer of
// the kind asked for. The same storm and settings give the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "export/export_rows.h"
#include "export/swmm_writer.h"
#include "storm/generated_storm.h"
#include "platform/errors.h"
#include "platform/output_file.h"

namespace chicago {

enum class TExportKind { Csv, Swmm, IdfTable };

struct TStormExport {
    TExportKind kind = TExportKind::Csv;
    TExportSettings settings;
    std::string swmmName = std::string(kDefaultSwmmName);
    TSwmmLayout swmmLayout = TSwmmLayout::ExternalFile;
};

// Writes `request` of `storm` into `file` (created by the caller, who
// commits it).
// Raises the first fault of the rows (a block storm's, the scaling's
// overflow, the check's 0/0) or of the writing.
void WriteStormExport(TOutputFile& file, TGeneratedStorm& storm, const TStormExport& request);

// Runs one step of an export; a failure names the export:
// "storm.csv: Disk full". The silent abort passes as it is.
template <class Step>
void AsNamedExport(const std::string& path, Step&& step)
{
    try {
        step();
    } catch (const EAbort&) {
        throw;
    } catch (const EInOutError& e) {
        throw EInOutError(e.code(), path + ": " + e.message());
    } catch (const EException& e) {
        throw EException(path + ": " + e.message());
    } catch (const std::bad_alloc&) {
        throw EException(path + ": " + EOutOfMemory().message());
    }
}

}  // namespace chicago
