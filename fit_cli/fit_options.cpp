#include "fit_cli/fit_options.h"

#include "fit/packed_input.h"
#include "platform/option_table.h"
#include "platform/usage_error.h"

namespace chicago::fit {

std::string FitUsageText()
{
    return "Usage: chicago-storm-fit [OPTIONS] TABLE.csv --unit mm|mm/min|L/(s·ha)\n"
           "       chicago-storm-fit [OPTIONS] --annual-maxima MAXIMA.csv\n"
           "       chicago-storm-fit [OPTIONS] --records RECORD.csv[.xz|.gz]\n"
           "Fits the three forms of a storm-intensity formula (single return period, banded,\n"
           "overall) to a table by least squares on the intensities, checks their precision\n"
           "as the 2014 national guideline does (P = 2-20: mean absolute error at most\n"
           "0.05 mm/min, mean relative error at most 5 %), and writes the formula file that\n"
           "chicago-storm-cli --formula reads.\n"
           "\n"
           "The table: rows of return periods (P,d5,d10,...) or rows of durations\n"
           "(duration_min,P2,P3,...), every value positive, durations and periods increasing.\n"
           "\n"
           "  --unit UNIT            the table's values: mm (depths), mm/min, L/(s·ha) (q)\n"
           "  --bands LIST           the bands of the banded form, as 1-10,10-100\n"
           "                         (default: one band over the table's periods)\n"
           "  --out FILE.toml        the formula file (default: standard output)\n"
           "  --report FILE.pdf      a report page: the forms, their errors and a chart\n"
           "  --report-info FILE.toml  the report's sign-off: a [report] table of project,\n"
           "                         organisation, prepared_by, checked_by, approved_by,\n"
           "                         number and date, as for chicago-storm-cli\n"
           "  --annual-maxima        MAXIMA.csv holds year,d5,d10,...: one row a year of\n"
           "                         annual-maximum depths in mm (at least 10 years)\n"
           "  --distribution NAME    pearson3 (default), gumbel or exponential, fitted by moments\n"
           "  --periods LIST         the table's return periods (default 2,3,5,10,20,30,50,100)\n"
           "  --table-out FILE.csv   also write the table made from the annual maxima\n"
           "  --city, --zone, --authority, --document, --address TEXT, --year N\n"
           "                         the [source] of the formula file; --city and\n"
           "                         --authority are required (--document defaults to\n"
           "                         \"fitted by chicago-storm-fit from TABLE\", --year to\n"
           "                         this year)\n"
           "  --help, --version\n"
           "\n" + RecordUsageText() + (HasXz() ? "" : "                         (this build reads .csv and .csv.gz records, not .xz)\n") +
           "\n"
           "With --out, the precision report goes to standard output; without, the formula\n"
           "file does, the report in its comments. Exit status: 0 fitted, 1 no fit (a form\n"
           "that does not converge or whose coefficients leave their sense; nothing is\n"
           "written), 2 usage error (nothing is written).\n";
}

namespace {

// The options; what each does is in ReadOption.
struct TFitOptionRule {
    const char* name;
    const char* valueName;  // nullptr for a flag
};

const TFitOptionRule kFitOptions[] = {
    {"--help", nullptr},
    {"--version", nullptr},
    {"--annual-maxima", nullptr},
    {"--unit", "UNIT"},
    {"--distribution", "NAME"},
    {"--periods", "LIST"},
    {"--bands", "LIST"},
    {"--out", "FILE.toml"},
    {"--table-out", "FILE.csv"},
    {"--report", "FILE.pdf"},
    {"--report-info", "FILE.toml"},
    {"--city", "TEXT"},
    {"--zone", "TEXT"},
    {"--authority", "TEXT"},
    {"--document", "TEXT"},
    {"--address", "TEXT"},
    {"--year", "N"},
};

// What the options read so far hold, before their checks together.
struct TReading {
    TFitOptions& options;
    std::optional<std::string> periods, bands;
    bool sawDistribution = false;
    bool recordsRun = false;      // --records is among the options: a record's values are taken
    std::optional<TCurve> curve;  // --distribution, GEV included
    bool perHour = false;         // --unit mm/h, a record's
};

// Whether --records is among the options (before a "--" that ends them).
bool NamesRecords(const std::vector<std::string>& arguments)
{
    for (const std::string& a : arguments) {
        if (a == "--")
            return false;
        if (a == "--records" || a.rfind("--records=", 0) == 0)
            return true;
    }
    return false;
}

void ReadFileName(const std::string& name, const std::string& value, std::string& target)
{
    if (value.empty())
        throw TUsageError(name + " needs a file name");
    target = value;
}

long long ReadYear(const std::string& text)
{
    const std::optional<double> year = ParseCell(text);
    if (!year || *year != static_cast<double>(static_cast<long long>(*year)) || *year < 1 || *year > 9999)
        throw TUsageError("--year '" + text + "': a year is a whole number");
    return static_cast<long long>(*year);
}

// One option, read in the order given: a value that breaks its option's
// rule is the usage error, whatever follows it.
void ReadOption(const std::string& name, const std::string& value, TReading& reading)
{
    TFitOptions& options = reading.options;
    TFormulaFileSource& source = options.source;
    if (name == "--help")
        options.help = true;
    else if (name == "--version")
        options.version = true;
    else if (name == "--annual-maxima")
        options.annualMaxima = true;
    else if (name == "--unit" && value == "mm/h" && reading.recordsRun)
        reading.perHour = true;
    else if (name == "--unit") {
        options.unit = UnitForName(value);
        if (!options.unit)
            throw TUsageError("--unit '" + value + "': the unit is mm, mm/min or L/(s·ha)");
    } else if (name == "--distribution") {
        reading.curve = ParseCurve(value);
        const std::optional<TDistribution> d = ParseDistribution(value);
        if (reading.recordsRun && !reading.curve)
            throw TUsageError("--distribution '" + value + "': the distribution is pearson3, gumbel, exponential or gev");
        if (!reading.recordsRun && !d)
            throw TUsageError("--distribution '" + value + "': the distribution is pearson3, gumbel or exponential");
        options.distribution = d.value_or(TDistribution::PearsonIII);
        reading.sawDistribution = true;
    } else if (name == "--periods")
        reading.periods = value;
    else if (name == "--bands")
        reading.bands = value;
    else if (name == "--out")
        ReadFileName(name, value, options.out);
    else if (name == "--table-out")
        ReadFileName(name, value, options.tableOut);
    else if (name == "--report")
        ReadFileName(name, value, options.report);
    else if (name == "--report-info")
        ReadFileName(name, value, options.reportInfo);
    else if (name == "--year")
        source.year = ReadYear(value);
    else if (name == "--city")
        source.city = value;
    else if (name == "--zone")
        source.zone = value;
    else if (name == "--authority")
        source.authority = value;
    else if (name == "--document")
        source.document = value;
    else if (name == "--address")
        source.address = value;
    else
        ReadRecordOption(name, value, options.records);
}

// The table's rows, then the record's.
std::optional<TOptionRow> LookUpOption(std::string_view name)
{
    if (const std::optional<TOptionRow> row = TableLookup(kFitOptions)(name))
        return row;
    for (std::size_t k = 0; k < kRecordOptionRowCount; ++k)
        if (name == kRecordOptionRows[k].name)
            return TOptionRow{std::size(kFitOptions) + k, kRecordOptionRows[k].valueName};
    return std::nullopt;
}

// A record instead of a table: its options checked together.
void CheckRecordRun(TFitOptions& options, const TReading& reading, bool positional)
{
    if (positional)
        throw TUsageError("--records FILE takes the place of the table: give one or the other");
    if (options.annualMaxima)
        throw TUsageError("--annual-maxima and --records: the maxima are made from the record");
    if (options.unit && *options.unit == TFormulaUnit::LitresPerSecondHectare)
        throw TUsageError("--unit: a record holds mm, mm/h or mm/min, not L/(s·ha)");
    TRecordColumns& columns = options.records.request.columns;
    columns.unit = reading.perHour                                         ? TRecordUnit::PerHour
                   : options.unit && *options.unit == TFormulaUnit::MillimetresPerMinute ? TRecordUnit::PerMinute
                                                                         : TRecordUnit::Depth;
    CheckRecordOptions(options.records, reading.curve, reading.periods.value_or(kDefaultPeriods));
    options.input = options.records.request.path;
    options.periods = options.records.request.periods;
}

// A table or annual maxima: the checks of the options together.
void CheckTableRun(TFitOptions& options, const std::vector<std::string>& positional,
                   const std::optional<std::string>& periods, bool sawDistribution)
{
    if (positional.empty())
        throw TUsageError("no table given: chicago-storm-fit TABLE.csv --unit mm|mm/min|L/(s·ha)");
    if (positional.size() > 1)
        throw TUsageError("one table at a time, not '" + positional[0] + "' and '" + positional[1] + "'");
    options.input = positional[0];
    if (options.annualMaxima) {
        if (options.unit && *options.unit != TFormulaUnit::Millimetres)
            throw TUsageError("--annual-maxima reads depths in mm: --unit is mm there or left out");
        options.periods = ParsePeriods(periods.value_or(kDefaultPeriods));
    } else {
        if (!options.unit)
            throw TUsageError("--unit is missing: the table holds mm (depths), mm/min or L/(s·ha)");
        if (periods)
            throw TUsageError("--periods goes with --annual-maxima: a table has its own periods");
        if (sawDistribution)
            throw TUsageError("--distribution goes with --annual-maxima: a table needs no distribution");
        if (!options.tableOut.empty())
            throw TUsageError("--table-out goes with --annual-maxima: it writes the table made from them");
    }
}

}  // namespace

TFitOptions ParseFitOptions(const std::vector<std::string>& arguments)
{
    TFitOptions options;
    options.source.year = ThisYear();
    TReading reading{options, {}, {}, false, NamesRecords(arguments), {}, false};
    std::vector<std::string> positional;
    TOptionReader reader(arguments, LookUpOption, TEmptyValues::Taken);
    while (std::optional<TArgument> a = reader.Next()) {
        if (a->kind == TArgument::TKind::Problem)
            throw TUsageError(OptionProblemText(*a, TOptionWording::Plain));
        if (a->kind == TArgument::TKind::Option) {
            ReadOption(a->name, a->value, reading);
            continue;
        }
        if (!a->afterOptions && a->text.size() > 1 && a->text[0] == '-')
            throw TUsageError("options begin with \"--\": unknown option '" + a->text + "'");
        positional.push_back(a->text);
    }
    const std::optional<std::string>& periods = reading.periods;
    const std::optional<std::string>& bands = reading.bands;
    const bool sawDistribution = reading.sawDistribution;
    if (!options.reportInfo.empty() && options.report.empty())
        throw TUsageError("--report-info goes with --report FILE.pdf");
    if (options.help || options.version)
        return options;
    if (options.records.given) {
        CheckRecordRun(options, reading, !positional.empty());
    } else {
        CheckRecordOptions(options.records, reading.curve, "");
        CheckTableRun(options, positional, periods, sawDistribution);
    }
    if (bands)
        options.bands = ParseBands(*bands);
    if (options.source.document.empty())
        options.source.document = "fitted by chicago-storm-fit from " + options.input;
    return options;
}

}  // namespace chicago::fit
