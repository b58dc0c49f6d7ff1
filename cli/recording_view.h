// A console result view that also keeps the chart's points, for the exports.
#pragma once

#include <string>
#include <vector>

#include "generate/result_view.h"

namespace chicago {

class TRecordingView : public TResultView {
public:
    explicit TRecordingView(bool keepPoints) : keepPoints_(keepPoints) {}

    void SetGridRowCount(std::int32_t count) override { rowCount_ = count; }
    void SetGridCell(std::int32_t, std::int32_t, std::string_view) override {}
    // The points come in minute order from 0, so x is the index of y.
    void AddChartPoint(double, double y) override
    {
        if (!keepPoints_)
            return;
        // The grid is sized before the first point: reserve the whole run
        // once the series exists, rather than growing step by step.
        if (points_.empty() && rowCount_ > 2)
            points_.reserve(static_cast<std::size_t>(rowCount_) - 1);
        points_.push_back(y);
    }
    void SetSummaryText(std::string_view text) override { summary_ = text; }
    void ShowResultForm() override {}
    void ClearChart() override { points_.clear(); }

    const std::string& summary() const { return summary_; }
    std::vector<double>& points() { return points_; }

private:
    bool keepPoints_;
    std::int32_t rowCount_ = 0;
    std::vector<double> points_;
    std::string summary_;
};

}  // namespace chicago
