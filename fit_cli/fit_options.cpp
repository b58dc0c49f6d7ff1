#include "fit_cli/fit_options.h"


#include "fit/usage_error.h"

namespace chicago::fit {

std::string FitUsageText()
{
    return "Usage: chicago-storm-fit [OPTIONS] TABLE.csv --unit mm|mm/min|L/(s·ha)\n"
           "       chicago-storm-fit [OPTIONS] --annual-maxima MAXIMA.csv\n"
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
           "                         the [source] of the formula file\n"
           "  --help, --version\n"
           "\n"
           "With --out, the precision report goes to standard output; without, the formula\n"
           "file does, the report in its comments. Exit status: 0 fitted, 1 no fit (a form\n"
           "that does not converge or whose coefficients leave their sense; nothing is\n"
           "written), 2 usage error (nothing is written).\n";
}

TFitOptions ParseFitOptions(const std::vector<std::string>& arguments)
{
    TFitOptions options;
    options.source.year = ThisYear();
    std::optional<std::string> periods, bands;
    bool sawDistribution = false;
    std::vector<std::string> positional;
    bool onlyPositional = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        if (onlyPositional || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            if (!onlyPositional && argument.size() > 1 && argument[0] == '-')
                throw TUsageError("options begin with \"--\": unknown option '" + argument + "'");
            positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyPositional = true;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> inlineValue;
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        const auto flag = [&](bool& target) {
            if (inlineValue)
                throw TUsageError(name + " takes no value");
            target = true;
        };
        const auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (k + 1 >= arguments.size())
                throw TUsageError(name + " needs a value");
            const std::string& next = arguments[++k];
            if (next.size() >= 2 && next.compare(0, 2, "--") == 0)
                throw TUsageError(name + " needs a value, not the option '" + next + "'");
            return next;
        };
        if (name == "--help")
            flag(options.help);
        else if (name == "--version")
            flag(options.version);
        else if (name == "--annual-maxima")
            flag(options.annualMaxima);
        else if (name == "--unit") {
            const std::string text = value();
            options.unit = ParseUnit(text);
            if (!options.unit)
                throw TUsageError("--unit '" + text + "': the unit is mm, mm/min or L/(s·ha)");
        } else if (name == "--distribution") {
            const std::string text = value();
            const std::optional<TDistribution> d = ParseDistribution(text);
            if (!d)
                throw TUsageError("--distribution '" + text + "': the distribution is pearson3, gumbel or exponential");
            options.distribution = *d;
            sawDistribution = true;
        } else if (name == "--periods")
            periods = value();
        else if (name == "--bands")
            bands = value();
        else if (name == "--out")
            options.out = value();
        else if (name == "--table-out")
            options.tableOut = value();
        else if (name == "--report")
            options.report = value();
        else if (name == "--report-info")
            options.reportInfo = value();
        else if (name == "--city")
            options.source.city = value();
        else if (name == "--zone")
            options.source.zone = value();
        else if (name == "--authority")
            options.source.authority = value();
        else if (name == "--document")
            options.source.document = value();
        else if (name == "--address")
            options.source.address = value();
        else if (name == "--year") {
            const std::string text = value();
            const std::optional<double> year = ParseCell(text);
            if (!year || *year != static_cast<double>(static_cast<long long>(*year)) || *year < 1 || *year > 9999)
                throw TUsageError("--year '" + text + "': a year is a whole number");
            options.source.year = static_cast<long long>(*year);
        } else
            throw TUsageError("unknown option '" + name + "'");
        if ((options.out.empty() && name == "--out") || (options.tableOut.empty() && name == "--table-out") ||
            (options.report.empty() && name == "--report") || (options.reportInfo.empty() && name == "--report-info"))
            throw TUsageError(name + " needs a file name");
    }
    if (!options.reportInfo.empty() && options.report.empty())
        throw TUsageError("--report-info goes with --report FILE.pdf");
    if (options.help || options.version)
        return options;
    if (positional.empty())
        throw TUsageError("no table given: chicago-storm-fit TABLE.csv --unit mm|mm/min|L/(s·ha)");
    if (positional.size() > 1)
        throw TUsageError("one table at a time, not '" + positional[0] + "' and '" + positional[1] + "'");
    options.input = positional[0];
    if (options.annualMaxima) {
        if (options.unit && *options.unit != TUnit::Depth)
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
    if (bands)
        options.bands = ParseBands(*bands);
    if (options.source.document.empty())
        options.source.document = "fitted by chicago-storm-fit from " + options.input;
    return options;
}

}  // namespace chicago::fit
