#include "cli/run_storm.h"

#include <cerrno>
#include <ostream>

#include "cli/exports.h"
#include "cli/plot.h"
#include "generate/commands.h"
#include "generate/result_view.h"
#include "platform/text_file.h"

namespace chicago {

namespace {

// The seven texts of the command line standing in for the entry fields.
class TArgumentForm : public TParameterForm {
public:
    explicit TArgumentForm(const TStormTexts7& texts) : texts_(texts) {}
    std::string FieldText(TStormField field) const override { return texts_[static_cast<int>(field)]; }
    void HideParameterForm() override {}

private:
    const TStormTexts7& texts_;
};

// The result window of the command line: only the summary line is shown.
class TConsoleView : public TResultView {
public:
    void SetGridRowCount(std::int32_t) override {}
    void SetGridCell(std::int32_t, std::int32_t, std::string_view) override {}
    void AddChartPoint(double, double) override {}
    void SetSummaryText(std::string_view text) override { summary_ = text; }
    void ShowResultForm() override {}
    void ClearChart() override {}

    const std::string& summary() const { return summary_; }

private:
    std::string summary_;
};

}  // namespace

std::string JoinPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + '/' + name;
}

TStormRun::TStormRun(const TOptions& options, const std::string& decimalSeparator, std::ostream& out,
                     std::ostream& err)
    : options_(options), separator_(decimalSeparator), out_(out), err_(err)
{
}

TUserMessage TStormRun::ShowMessage() const
{
    return [this](const std::string& message) { err_ << message << '\n'; };
}

void TStormRun::Run(const TStormTexts7& texts, const std::string& directory,
                    const std::string& exportDirectory)
{
    TArgumentForm form(texts);
    TConsoleView view;
    TCommandEnvironment env{form, view, ShowMessage(), separator_, directory};
    env.keepDepths = options_.csvPath.has_value();
    if (options_.plotPath)
        PreparePlotWriter();
    const TGeneratedStorm storm = GenerateStorm(env, options_.smooth);

    if (options_.csvPath)
        WriteCsvFile(JoinPath(exportDirectory, *options_.csvPath), storm);
    if (options_.swmmPath)
        WriteSwmmFile(JoinPath(exportDirectory, *options_.swmmPath), storm,
                      options_.swmmName ? std::string_view(*options_.swmmName) : kDefaultSwmmName,
                      options_.swmmInline ? TSwmmLayout::Inline : TSwmmLayout::ExternalFile);
    if (options_.plotPath)
        WritePlotFile(JoinPath(exportDirectory, *options_.plotPath), options_.plotFormat, storm.series,
                      options_.plotWidth, options_.plotHeight);

    // The summary is the run's answer: a standard output that cannot take
    // it fails the run rather than ending it with status 0.
    errno = 0;
    out_ << view.summary() << '\n';
    out_.flush();
    if (!out_)
        RaiseInOutError(errno != 0 ? errno : EIO);
}

}  // namespace chicago
