#include "export/csv_writer.h"
#include "export/idf_table_writer.h"
#include "export/swmm_writer.h"
#include "generate/storm_run.h"

namespace chicago {

void WriteExport(TOutputFile& file, TExportKind kind, const TGeneratedStorm& storm, const TExportRows& rows,
                 std::string_view swmmName, TSwmmLayout swmmLayout)
{
    switch (kind) {
    case TExportKind::Csv:
        WriteCsv(file, rows);
        break;
    case TExportKind::Swmm:
        WriteSwmm(file, storm, rows, swmmName, swmmLayout);
        break;
    case TExportKind::IdfTable:
        WriteIdfTable(file, rows.IdfTable());
        break;
    }
}

void WriteStormExport(TOutputFile& file, TGeneratedStorm& storm, const TStormExport& request)
{
    TExportRows rows(request.settings);
    rows.Prepare(storm.parameters, storm.series);
    if (request.kind == TExportKind::IdfTable)
        rows.PrepareIdfTable(storm.parameters, storm.series);
    rows.Finish(storm);
    WriteExport(file, request.kind, storm, rows, request.swmmName, request.swmmLayout);
}

}  // namespace chicago
