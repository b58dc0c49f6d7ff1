// The storm run, behind one header for both front ends: the front end's
// input read once into a typed request, the storm built, its exports
// planned and their rows computed before anything is written, the data
// files and the exports written, and the summary line. The command line
// parses its arguments, shows and dispatches; the window fills its fields
// and shows the result. Neither holds run logic of its own.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_rows.h"
#include "report_model/report_rows.h"
#include "report_model/storm_warnings.h"
#include "export/swmm_writer.h"
#include "formula/design_table.h"
#include "formula/formula.h"
#include "generate/data_files.h"
#include "generate/result_view.h"
#include "platform/errors.h"
#include "platform/output_file.h"
#include "storm/generated_storm.h"
#include "storm/parameters.h"

namespace chicago {

// --- the request: every text read once -------------------------------------

// What a front end gives for a run, as typed.
struct TStormInput {
    TStormTexts texts;  // A b c n unused with a formula; P unused with periods
    std::shared_ptr<const TFormulaChoice> formula;  // where A b c n come from a formula file
    // Several storms, one for each return period, in place of P.
    std::optional<std::vector<std::string>> periods;
    // The design table's return periods; none: the storm's own P.
    std::optional<std::vector<std::string>> tablePeriods;
    bool smoothed = false;
};

// The run's request, every text read.
struct TStormRequest {
    TStormNumbers numbers;  // A b c n unread with a formula; P unread with periods
    std::shared_ptr<const TFormulaChoice> formula;
    std::vector<TTypedNumber> periods;  // the storms' P: P alone, or every return period
    std::optional<std::vector<TTypedNumber>> tablePeriods;
    bool smoothed = false;
};

// Reads every text of the input; a text that is no number keeps its
// failure, for the consumer to raise where the run meets it.
TStormRequest ReadStormRequest(const TStormInput& input, std::string_view decimalSeparator);

// One storm of a request.
struct TRequestedStorm {
    // A b c n as typed, or the formula file's for P (shown in the fewest
    // digits that read back as them); P the storm's; T and r the run's.
    TStormNumbers numbers;
    std::optional<TResolvedFormula> formula;  // the formula at P and its source; none for typed A b c n
    bool smoothed = false;

    TStormTexts Texts() const { return numbers.Texts(); }
};

// The storm of return period P of the request. With a formula file, P's
// reading failure and the file's TFormulaError for a P it does not hold
// are raised here; an empty P leaves A b c n with P's failure, raised when
// the parameters are read.
TRequestedStorm StormOf(const TStormRequest& request, const TTypedNumber& P, std::string_view decimalSeparator);

// The return periods of the design table: the table's own, or P alone.
std::vector<TTypedNumber> TablePeriods(const TStormRequest& request, const TTypedNumber& P);

// The design table's columns beside the storm of return period P, one for
// each of TablePeriods, every period's storm read as StormOf reads it.
// Raises what reading and computing them raises (TFormulaError for a period
// the formula file does not hold); P first where it is one of them.
std::vector<TDesignTableColumn> DesignTableColumns(const TStormRequest& request, const TTypedNumber& P,
                                                   std::string_view decimalSeparator);

// --- building the storm and writing its data files -------------------------

// The result grid's rows for the storm: the header row and one a minute.
// ERangeError where they do not fit its 32-bit row count (the series could
// not be held either).
std::int32_t StormGridRows(const TStormParameters& parameters);

// The storm's series of the parameters (StormGridRows checked first), its
// peak smoothed as asked; the total is taken as the data files are
// written. EOutOfMemory when memory runs out.
TGeneratedStorm BuildStorm(const TStormParameters& parameters, bool smoothed);

// Reserves raindata.txt in directory (empty: the working directory) in
// files, and, for a smoothed storm, Total_raindata.txt beside it, holding
// the folder for the run; then writes them, taking the storm's total (its
// running depth at the end) as it goes. Where view is given, every minute
// also goes to the result window's chart and grid (point, minute label,
// value), the chart emptied first, a minute at a time beside the files'
// lines; without one the lines are formatted in chunks on every usable
// thread (WriteDataFileLines). Putting the files in place (TFileSet::Commit)
// is the caller's. A failure ends with its exception; nothing of the
// targets changes (EOverflow where the running depth leaves the double
// range).
void WriteDataFiles(TFileSet& files, const std::string& directory, TGeneratedStorm& storm,
                    std::string_view decimalSeparator, TResultView* view = nullptr);

// The storm's summary line: "重现期<P>年，降雨历时<T>分钟，累计雨量为<total>毫米."
// with P and T as typed.
std::string SummarySentence(std::string_view pText, std::string_view tText, double total,
                            std::string_view decimalSeparator);

// --- the window's command ---------------------------------------------------

// The parameter window's seven texts.
TStormTexts FieldTexts(const TParameterForm& form);

// Everything a window command works on.
struct TCommandEnvironment {
    TParameterForm& form;
    TResultView& view;
    TUserMessage showMessage;            // the message dialog
    std::string decimalSeparator = ".";  // the regional separator, read and written
    std::string directory;               // where the files go; empty: the working directory
    // The formula file the seven texts were filled from, while they still
    // hold what it filled; null (or none) for texts typed by hand.
    std::function<std::shared_ptr<const TFormulaChoice>(const TStormTexts&)> formulaOf = {};
};

// A storm of the window: what was asked for and what was made of it.
struct TWindowStorm {
    TStormRequest request;  // the fields as read (and the formula file they were filled from)
    TRequestedStorm asked;  // the request's one storm
    TGeneratedStorm storm;
};

// The window's command: reads the parameters, sizes the grid, builds the
// series (smoothing its peak when asked), writes raindata.txt (and,
// smoothed, the running totals to Total_raindata.txt beside it) and hands
// every minute to the view, then puts the files in place, sets the summary,
// shows the result window and hides the parameter window. Returns the
// storm. A failure ends the command with its exception (EOutOfMemory when
// memory runs out); the files keep what they held.
TWindowStorm GenerateStorm(const TCommandEnvironment& env, bool smoothed);

// --- exports ----------------------------------------------------------------

// The exports made of a storm's rows alone.
enum class TExportKind { Csv, Swmm, IdfTable };

// One export of a storm already generated, as the result window asks for it.
struct TStormExport {
    TExportKind kind = TExportKind::Csv;
    TExportSettings settings;
    std::string swmmName = std::string(kDefaultSwmmName);
    TSwmmLayout swmmLayout = TSwmmLayout::ExternalFile;
};

// Writes the export of the kind asked for from rows already finished
// (TExportRows::Finish): the one dispatch both front ends write through.
void WriteExport(TOutputFile& file, TExportKind kind, const TGeneratedStorm& storm, const TExportRows& rows,
                 std::string_view swmmName, TSwmmLayout swmmLayout);

// Writes `request` of `storm` into `file` (created by the caller, who
// commits it): the rows made as the command line's run makes them, then
// WriteExport. The same storm and settings give the same bytes. Raises the
// first fault of the rows (a block storm's, the scaling's overflow, the
// check's 0/0) or of the writing.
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
        throw EException(e.text().About(path));
    } catch (const std::bad_alloc&) {
        throw EException(path + ": " + EOutOfMemory().message());
    }
}

// What the exports carry, computed from the storm before the first data
// file: the rows (blocks, scaled values), the formula check when idfPath is
// given, and, when perHourPath is given, every intensity in mm/h (which the
// CSV and SWMM files write, and which would otherwise overflow only once
// the data files are written). A failure names the export it belongs to,
// "<path>: <message>". When it fails with a scale other than 1 and the same
// storm at scale 1 does not, the scale is to blame: TUsageError naming
// --scale with that message.
void PrepareExportRows(TExportRows& rows, const TStormParameters& params, const TRainSeries& series,
                       const std::string* idfPath, const std::string* perHourPath);

// --- planning a run ---------------------------------------------------------

// The exports of a run, each by its name (joined to the run's export
// folder); none where not asked for.
struct TExportChoice {
    std::optional<std::string> csv = std::nullopt;
    std::optional<std::string> swmm = std::nullopt;
    std::optional<std::string> plot = std::nullopt;
    std::optional<std::string> idfTable = std::nullopt;
    std::optional<std::string> report = std::nullopt;  // the design report
    std::optional<std::string> table = std::nullopt;   // the design table
    std::optional<std::string> model = std::nullopt;   // a SWMM model the storm goes into (the front end writes it)
    std::string swmmName = std::string(kDefaultSwmmName);
    TSwmmLayout swmmLayout = TSwmmLayout::ExternalFile;

    bool Any() const { return csv || swmm || plot || idfTable || report || table || model; }
};

// A storm of the run, computed before anything is written or made. Its
// failures are kept, to be reported where the run meets them: a mistake in
// the texts once every export is reserved (or, for several return periods,
// before the first is run), a failure of the computation or of the
// exports' rows once its own exports are.
struct TPlannedStorm {
    TRequestedStorm request;
    std::string directory;        // where the data files go; empty: the working directory
    std::string exportDirectory;  // what the export names are joined to

    std::vector<std::string> messages;  // what reading the parameters showed
    std::exception_ptr readFailure;     // the parameters could not be read
    std::exception_ptr failure;         // the storm or its export rows could not be computed
    TGeneratedStorm storm;
    TExportRows rows{TExportSettings{}};           // views into storm: a plan stays where it is made
    std::vector<TDesignTableColumn> tableColumns;  // the design table's, one a period

    // Reports what reading the parameters showed and raises its failure,
    // if any.
    void RaiseReadFailure(std::ostream& err) const;
};

// Computes the storm of plan.request and, when exports are asked for, the
// rows they are made of (blocks, scaled values, the formula check, the mm/h
// range) and the design table's columns (DesignTableColumns of request;
// its periods were checked with the request). Raises only TUsageError,
// where the scale alone makes the storm leave the range of numbers
// (PrepareExportRows); every other failure is kept in the plan.
void PlanStorm(TPlannedStorm& plan, const TExportChoice& exports, const TExportSettings& settings,
               const TStormRequest& request, std::string_view decimalSeparator);

// --- running a planned storm ------------------------------------------------

// What the front end does in a run: the exports drawn by the picture module
// it loads (the picture, the design report), and what it shows (what
// reading the parameters showed, the warnings, the summary line).
class TRunFrontEnd {
public:
    virtual ~TRunFrontEnd() = default;
    // Load the writers, before the export's file is reserved.
    virtual void PreparePlotWriter() = 0;
    virtual void PrepareReportWriter() = 0;
    // The design report's step for the storm, checked before anything is
    // written or made.
    virtual std::int64_t ReportStep(const TRequestedStorm& storm) = 0;
    // The bytes of the picture and of the design report.
    virtual std::string Plot(const TExportRows& rows) = 0;
    virtual std::string Report(const TPlannedStorm& planned, const TReportRows& rows, const std::string& summary,
                               const std::optional<TNegativeRain>& negativeRain) = 0;
    // Where what reading the parameters showed goes (RaiseReadFailure).
    virtual std::ostream& Messages() = 0;
    virtual void WarnOfNegativeRain(const std::optional<TNegativeRain>& found) = 0;
    // The summary line, shown; a failure raises.
    virtual void PrintSummary(const std::string& summary) = 0;
    // The front end's own files in the run's set (the command line's SWMM
    // model): reserved after the exports and written after them, put in
    // place with them. None by default.
    virtual void ReserveOwnFiles(TFileSet& files, const TPlannedStorm& planned)
    {
        (void)files;
        (void)planned;
    }
    virtual void WriteOwnFiles(const TPlannedStorm& planned) { (void)planned; }
};

// A run of a batch whose files are written but not yet in place.
struct TPendingRun {
    TFileSet files;
    std::string summary;
};

class TStormRun {
public:
    TStormRun(const TExportChoice& exports, const TExportSettings& settings, std::string decimalSeparator,
              TRunFrontEnd& frontEnd);

    // The planned storm's files: every export reserved, then the data files
    // written into its directory, then its exports; its summary line shown
    // before the first file is put in place (a summary that cannot be
    // shown fails the run with every file as it was); then all the files
    // put in place together. With pending, the files are written out into
    // pending->files and left there with the summary, for the batch to put
    // in place.
    void Run(TPlannedStorm& planned, TPendingRun* pending = nullptr);

private:
    // The run's exports, reserved in its set of files; null where not asked for.
    struct TExportFiles {
        TOutputFile *csv = nullptr, *swmm = nullptr, *plot = nullptr, *idf = nullptr, *report = nullptr,
                    *table = nullptr;
    };
    TExportFiles ReserveExports(TFileSet& files, const std::string& exportDirectory) const;
    void WriteExports(const TExportFiles& files, const TPlannedStorm& planned, const TReportRows* reportRows,
                      const std::string& summary, const std::optional<TNegativeRain>& negativeRain) const;

    const TExportChoice exports_;
    const TExportSettings& settings_;
    const std::string separator_;
    TRunFrontEnd& frontEnd_;
};

}  // namespace chicago
