// What the generation commands see of the windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chicago {

// The result window: a two-column grid, a line chart and a summary line.
class TResultView {
public:
    virtual ~TResultView() = default;

    // The grid then has count rows, row 0 being the header row; rows that
    // remain keep their texts.
    virtual void SetGridRowCount(std::int32_t count) = 0;
    virtual void SetGridCell(std::int32_t column, std::int32_t row, std::string_view text) = 0;
    // Appends a point to the chart's one line (x grows with every call).
    virtual void AddChartPoint(double x, double y) = 0;
    virtual void SetSummaryText(std::string_view text) = 0;
    // Makes the result window visible and brings it to the front.
    virtual void ShowResultForm() = 0;
    // Empties the chart's line. A run calls it before its first point, so
    // points left by a run that failed part-way never reach a later chart.
    virtual void ClearChart() = 0;
    // The run has handed over `done` of `count` minutes; called before the
    // series is built, once it is, and every few ten thousand minutes.
    // A view that lets the user cancel raises EAbort here: nothing has been
    // put in place yet.
    virtual void Progress(std::int64_t done, std::int64_t count) { (void)done, (void)count; }
};

// The seven entry fields, in the order the commands read them.
enum class TStormField { A, b, c, n, P, T, r };

// The parameter window as the commands see it.
class TParameterForm {
public:
    virtual ~TParameterForm() = default;
    virtual std::string FieldText(TStormField field) const = 0;
    // Hides the window for good; it keeps its texts.
    virtual void HideParameterForm() = 0;
};

}  // namespace chicago
