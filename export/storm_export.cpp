#include "export/storm_export.h"

#include "export/csv_writer.h"
#include "export/idf_table_writer.h"
#include "export/swmm_writer.h"

namespace chicago {

void WriteStormExport(TOutputFile& file, TGeneratedStorm& storm, const TStormExport& request)
{
    TExportRows rows(request.settings);
    rows.Prepare(storm.parameters, storm.series);
    if (request.kind == TExportKind::IdfTable)
        rows.PrepareIdfTable(storm.parameters, storm.series);
    rows.Finish(storm);
    switch (request.kind) {
    case TExportKind::Csv:
        WriteCsv(file, rows);
        break;
    case TExportKind::Swmm:
        WriteSwmm(file, storm, rows, request.swmmName, request.swmmLayout);
        break;
    case TExportKind::IdfTable:
        WriteIdfTable(file, rows.IdfTable());
        break;
    }
}

}  // namespace chicago
