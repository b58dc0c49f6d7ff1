#include "cli/cli_app.h"

#include <array>
#include <new>
#include <ostream>

#include "generate/commands.h"
#include "platform/errors.h"

namespace chicago {

namespace {

constexpr const char* kUsage =
    "Usage: chicago-storm-cli [--smooth] [--dir DIR] A b c n P T r\n"
    "\n"
    "Writes the Chicago design storm of the intensity formula\n"
    "  i = A*(1+c*lg P) / (167*(t+b)^n)  mm/min\n"
    "for return period P (years), duration T (minutes) and peak ratio r (0..1)\n"
    "to raindata.txt in DIR (default: the working directory), one line a minute,\n"
    "and prints the summary sentence.\n"
    "\n"
    "  --smooth   flatten the peak over five minutes and also write the running\n"
    "             totals to Total_raindata.txt\n"
    "  --dir DIR  write the files into DIR\n"
    "  --help     show this text\n"
    "  --         end of options: every later argument is a parameter text\n"
    "\n"
    "The seven texts are read as the window's fields are, with the decimal\n"
    "separator of the regional settings. Exit status: 0 done, 1 failed, 2 usage.\n";

// The seven texts of the command line standing in for the entry fields.
class TArgumentForm : public TParameterForm {
public:
    explicit TArgumentForm(std::array<std::string, 7> texts) : texts_(std::move(texts)) {}
    std::string FieldText(TStormField field) const override { return texts_[static_cast<int>(field)]; }
    void HideParameterForm() override {}

private:
    std::array<std::string, 7> texts_;
};

// Keeps only what the console shows: the summary sentence.
class TConsoleView : public TResultView {
public:
    void SetGridRowCount(std::int32_t) override {}
    void SetGridCell(std::int32_t, std::int32_t, std::string_view) override {}
    void AddChartPoint(double, double) override {}
    void SetSummaryText(std::string_view text) override { summary_ = text; }
    void ShowResultForm() override { shown_ = true; }
    void ClearChart() override {}

    const std::string& summary() const { return summary_; }
    bool shown() const { return shown_; }

private:
    std::string summary_;
    bool shown_ = false;
};

struct TOptions {
    bool smooth = false;
    bool help = false;
    std::string directory;
    std::vector<std::string> texts;
};

// Returns false on a usage error.
bool ParseOptions(const std::vector<std::string>& args, TOptions& options)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded) {
            options.texts.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--smooth") {
            options.smooth = true;
        } else if (a == "--help") {
            options.help = true;
        } else if (a == "--dir") {
            if (i + 1 >= args.size())
                return false;
            options.directory = args[++i];
        } else if (a.rfind("--dir=", 0) == 0) {
            options.directory = a.substr(6);
        } else {
            options.texts.push_back(a);
        }
    }
    return options.help || options.texts.size() == 7;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const std::string& decimalSeparator,
                   std::ostream& out, std::ostream& err)
{
    TOptions options;
    if (!ParseOptions(args, options)) {
        err << kUsage;
        return 2;
    }
    if (options.help) {
        out << kUsage;
        return 0;
    }

    std::array<std::string, 7> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = options.texts[i];
    TArgumentForm form(std::move(texts));
    TConsoleView view;
    const TCommandEnvironment env{
        form, view, [&err](const std::string& message) { err << message << '\n'; }, decimalSeparator,
        options.directory,
    };
    try {
        if (options.smooth)
            GenerateSmoothedRainPattern(env);
        else
            GenerateRainPattern(env);
    } catch (const EAbort&) {
        err.flush();
        return 1;
    } catch (const EException& e) {
        err << ErrorBoxText(e.message()) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << ErrorBoxText(EOutOfMemory().message()) << '\n';
        return 1;
    }
    out << view.summary() << '\n';
    out.flush();
    return 0;
}

}  // namespace chicago
