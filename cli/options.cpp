#include "cli/options.h"

#include <string_view>

#include "cli/cli_messages.h"
#include "cli/model_options.h"
#include "export/swmm_writer.h"
#include "formula/formula.h"
#include "platform/option_table.h"

namespace chicago {

namespace {

// One option: its name, and for an option that takes a value the value's
// name in the help text; where the value goes.
struct TOptionRule {
    const char* name;
    const char* valueName;  // nullptr for a flag
    bool TOptions::*flag = nullptr;
    std::optional<std::string> TOptions::*value = nullptr;
};

// --help, --version, --dir and --plot-size are handled by name.
const TOptionRule kOptions[] = {
    {"--help", nullptr},
    {"--version", nullptr},
    {"--smooth", nullptr, &TOptions::smooth},
    {"--a-as-typed", nullptr, &TOptions::aAsTyped},
    {"--swmm-inline", nullptr, &TOptions::swmmInline},
    {"--dir", "DIR"},
    {"--csv", "FILE", nullptr, &TOptions::csvPath},
    {"--swmm", "FILE", nullptr, &TOptions::swmmPath},
    {"--swmm-name", "NAME", nullptr, &TOptions::swmmName},
    {"--plot", "FILE", nullptr, &TOptions::plotPath},
    {"--plot-size", "WxH"},
    {"--idf-table", "FILE", nullptr, &TOptions::idfTablePath},
    {"--report", "FILE.pdf", nullptr, &TOptions::reportPath},
    {"--report-all-blocks", nullptr, &TOptions::reportAllBlocks},
    {"--report-info", "FILE.toml", nullptr, &TOptions::reportInfoPath},
    {"--step", "MIN", nullptr, &TOptions::stepText},
    {"--scale", "F", nullptr, &TOptions::scaleText},
    {"--start", "\"YYYY-MM-DD HH:MM\"", nullptr, &TOptions::startText},
    {"--pattern", "NAME", nullptr, &TOptions::patternText},
    {"--template", "FILE.csv", nullptr, &TOptions::templatePath},
    {"--return-periods", "LIST", nullptr, &TOptions::returnPeriods},
    {"--formula", "FILE", nullptr, &TOptions::formulaPath},
    {"--form", "overall|single|banded", nullptr, &TOptions::formName},
    {"--table", "FILE.csv", nullptr, &TOptions::tablePath},
    {"--table-periods", "LIST", nullptr, &TOptions::tablePeriods},
    {"--into-inp", "MODEL.inp", nullptr, &TOptions::intoInpPath},
    {"--gage", "NAME", nullptr, &TOptions::gageName},
    {"--gage-x", "X", nullptr, &TOptions::gageX},
    {"--gage-y", "Y", nullptr, &TOptions::gageY},
    {"--set-dates", nullptr, &TOptions::setDates},
    {"--tail", "HOURS", nullptr, &TOptions::tailText},
    {"--backup", nullptr, &TOptions::backup},
    {"--force-series", nullptr, &TOptions::forceSeries},
    {"--gage-per-period", nullptr, &TOptions::gagePerPeriod},
    {"--out-inp", "PATTERN", nullptr, &TOptions::outInpPattern},
    {"--inp-series", "MODEL.inp", nullptr, &TOptions::inpSeriesPath},
};

const TOptionRule* FindOption(std::string_view name)
{
    for (const TOptionRule& rule : kOptions)
        if (name == rule.name)
            return &rule;
    return nullptr;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "/smooth", "/dir:out", "/csv=x.csv", "/?": an option in Windows' style,
// which neither system's program takes. The "--" spelling, or empty when
// the argument is none.
std::string WindowsStyleOption(const std::string& a)
{
    if (a.size() < 2 || a[0] != '/')
        return {};
    if (a == "/?")
        return "--help";
    const std::size_t end = a.find_first_of(":=", 1);
    const std::string name = "--" + a.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    return FindOption(name) ? name : std::string();
}

// "WxH" with whole numbers of pixels in range.
bool ParsePlotSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    const auto side = [](std::string_view digits, int& value) {
        if (digits.empty() || digits.size() > 5)
            return false;
        value = 0;
        for (const char ch : digits) {
            if (ch < '0' || ch > '9')
                return false;
            value = value * 10 + (ch - '0');
        }
        return value >= kSmallestPictureSide && value <= kLargestPictureSide;
    };
    const std::string_view all(text);
    return side(all.substr(0, x), width) && side(all.substr(x + 1), height);
}

// What is wrong with options that each parsed on their own; empty when
// nothing is.
std::string CombinationProblem(TOptions& options, const std::optional<std::string>& plotSize, std::size_t texts)
{
#ifdef CHICAGO_NO_PICTURES
    if (options.plotPath || plotSize)
        return "pictures are not available in this build (--plot)";
    if (options.reportPath)
        return "pictures are not available in this build (--report)";
#endif
    if (options.swmmName) {
        const TMessage problem = SwmmNameProblem(*options.swmmName);
        if (!problem.empty())
            return problem.English();
    }
    if ((options.swmmName || options.swmmInline) && !options.swmmPath &&
        !(options.swmmName && !options.swmmInline && options.intoInpPath))
        return "--swmm-name and --swmm-inline go with --swmm FILE";
    const std::string model = ModelOptionsProblem(options, texts);
    if (!model.empty())
        return model;
    if (options.plotPath) {
        const std::optional<TPictureFormat> format = PictureFormatForPath(*options.plotPath);
        if (!format)
            return CommandLineText(TMessage("the --plot file must end in .png, .svg or .pdf"));
        options.plotFormat = *format;
    }
    if (plotSize) {
        if (!options.plotPath)
            return "--plot-size goes with --plot FILE";
        if (!ParsePlotSize(*plotSize, options.plotWidth, options.plotHeight))
            return "--plot-size takes WxH, whole pixels from " + std::to_string(kSmallestPictureSide) + " to " +
                   std::to_string(kLargestPictureSide) + ", e.g. " + std::to_string(kPictureWidth) + "x" +
                   std::to_string(kPictureHeight);
    }
    if (options.reportPath && PictureFormatForPath(*options.reportPath) != TPictureFormat::Pdf)
        return "the --report file must end in .pdf";
    if (options.reportAllBlocks && !options.reportPath)
        return "--report-all-blocks goes with --report FILE.pdf";
    if (options.reportInfoPath && !options.reportPath)
        return "--report-info goes with --report FILE.pdf";
    if ((options.stepText || options.scaleText || options.startText) && !options.ShapedExports())
        return "--step, --scale and --start shape the exports: add --csv, --swmm, --plot, --idf-table or --report";
    if ((options.patternText || options.templatePath) && !options.ShapedExports())
        return "--pattern and --template shape the exports: add --csv, --swmm, --plot, --idf-table or --report";
    if (options.formName && !options.formulaPath)
        return "--form goes with --formula FILE";
    if (options.formName && !FormForName(*options.formName))
        return "--form takes overall, single or banded, not '" + *options.formName + "'";
    if (options.tablePeriods && !options.tablePath && !options.intoInpPath)
        return "--table-periods goes with --table FILE.csv";
    if (options.inpSeriesPath)
        return {};
    const std::size_t expected = (options.returnPeriods ? 6 : 7) - (options.formulaPath ? 4 : 0);
    if (texts != expected) {
        const char* names = options.formulaPath ? (options.returnPeriods ? "T r, with --formula in place of A b c n"
                                                                         : "P T r, with --formula in place of A b c n")
                            : options.returnPeriods ? "A b c n T r"
                                                    : "A b c n P T r";
        return "expected " + std::to_string(expected) + " parameters (" + names + "), got " +
               std::to_string(texts);
    }
    return {};
}

// The parameter texts by name: T and r last, P before them unless
// periods are given, A b c n first unless a formula file gives them.
TStormTexts NamedTexts(const std::vector<std::string>& t, bool periods, bool formula)
{
    TStormTexts named;
    std::size_t k = 0;
    if (!formula) {
        named.A = t[k++];
        named.b = t[k++];
        named.c = t[k++];
        named.n = t[k++];
    }
    if (!periods)
        named.P = t[k++];
    named.T = t[k++];
    named.r = t[k];
    return named;
}

}  // namespace

TParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    TParsedCommandLine parsed;
    TOptions& o = parsed.options;
    std::optional<std::string> plotSize;
    std::vector<std::string> texts;
    const auto usage = [&](std::string problem) {
        parsed.request = TRequest::UsageError;
        parsed.problem = std::move(problem);
        return parsed;
    };

    TOptionReader reader(args, TableLookup(kOptions), TEmptyValues::Refused);
    while (std::optional<TArgument> a = reader.Next()) {
        if (a->kind == TArgument::TKind::Problem)
            return usage(OptionProblemText(*a, TOptionWording::WithForms));
        if (a->kind == TArgument::TKind::Text) {
            if (!a->afterOptions) {
                if (a->text.size() > 1 && a->text[0] == '-' && IsAsciiLetter(a->text[1]))
                    return usage("unknown option '" + a->text + "'");
                const std::string windows = WindowsStyleOption(a->text);
                if (!windows.empty())
                    return usage("options begin with \"--\": for '" + a->text + "' write " + windows);
            }
            texts.push_back(std::move(a->value));
            continue;
        }
        const TOptionRule& rule = kOptions[a->row->index];
        if (!rule.valueName) {
            if (a->name == "--help" || a->name == "--version") {
                parsed.request = a->name == "--help" ? TRequest::Help : TRequest::Version;
                return parsed;
            }
            o.*(rule.flag) = true;
            continue;
        }
        // A repeated option keeps its last value, as the shells' users expect.
        if (rule.value)
            o.*(rule.value) = std::move(a->value);
        else if (a->name == "--dir")
            o.directory = std::move(a->value);
        else
            plotSize = std::move(a->value);
    }
    parsed.problem = CombinationProblem(o, plotSize, texts.size());
    if (!parsed.problem.empty())
        return usage(std::move(parsed.problem));
    if (o.inpSeriesPath)
        o.inpSeriesName = texts.front();
    else
        o.texts = NamedTexts(texts, o.returnPeriods.has_value(), o.formulaPath.has_value());
    return parsed;
}

}  // namespace chicago
