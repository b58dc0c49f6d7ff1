// Time from the click on 生成雨型 to the result window shown and painted,
// and the peak memory of the process, for storms of 1440, 10^5 and 10^6
// minutes; our windows side by side with the plain build of the same window
// (naive_result_view.h). Then, at the largest storm, the time of one zoom
// and of one scroll step of our chart, repainted.
//
//   bench_result_form [T ...]
//
// Each measurement runs in a process of its own, so that each peak is its
// own. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChartView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "naive_result_view.h"
#include "ui/application.h"
#include "ui/chart_view.h"
#include "ui/main_form.h"
#include "ui/result_form.h"
#include "ui/string_grid.h"

namespace {

using Clock = std::chrono::steady_clock;

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Notes when each watched widget has painted.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(std::vector<QWidget*> widgets) : widgets_(std::move(widgets))
    {
        for (QWidget* w : widgets_)
            w->installEventFilter(this);
    }
    bool AllPainted() const { return painted_ == widgets_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (std::size_t i = 0; i < widgets_.size(); ++i)
                if (widgets_[i] == watched && !(seen_ & (1u << i))) {
                    seen_ |= 1u << i;
                    ++painted_;
                }
        }
        return false;
    }

private:
    std::vector<QWidget*> widgets_;
    unsigned seen_ = 0;
    std::size_t painted_ = 0;
};

void WaitUntil(const TPaintWatch& watch)
{
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (!watch.AllPainted() && Clock::now() < deadline)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void TypeStorm(chicago::TMainForm& form, const char* minutes)
{
    const std::pair<QLineEdit*, const char*> fields[] = {
        {form.Value_A, "1000"}, {form.Value_b, "10"}, {form.Value_c, "1"}, {form.Value_n, "0.5"},
        {form.Value_P, "10"},   {form.Value_T, minutes}, {form.Value_r, "0.4"},
    };
    for (const auto& [field, text] : fields)
        QTest::keyClicks(field, QString::fromUtf8(text));
}

// One measurement: prints "seconds peak-MB [zoom-ms scroll-ms]".
int Child(bool naive, const char* minutes)
{
    int argc = 1;
    char name[] = "bench_result_form";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    chicago::SetUpApplication(app);
    chicago::TApplicationForms forms;
    std::unique_ptr<chicago::bench::TNaiveResultForm> plain;
    chicago::TMainForm* main = chicago::MainForm;
    std::unique_ptr<chicago::TMainForm> plainMain;
    std::vector<QWidget*> watched;
    if (naive) {
        plain = std::make_unique<chicago::bench::TNaiveResultForm>();
        plainMain = std::make_unique<chicago::TMainForm>(plain.get());
        main = plainMain.get();
        watched = {plain->grid->viewport(), plain->chartView->viewport()};
    } else {
        watched = {chicago::ResultForm->StringGrid1->viewport(), chicago::ResultForm->Chart1->viewport()};
    }
    main->show();
    if (!QTest::qWaitForWindowExposed(main)) {
        std::fprintf(stderr, "the parameter window was not shown\n");
        return 1;
    }
    TypeStorm(*main, minutes);
    TPaintWatch watch(watched);

    const auto start = Clock::now();
    QTest::mouseClick(main->Button1, Qt::LeftButton);
    WaitUntil(watch);
    const double seconds = Seconds(start);
    if (!watch.AllPainted()) {
        std::fprintf(stderr, "the result window was not painted\n");
        return 1;
    }
    std::printf("%.3f %.0f", seconds, PeakMegabytes());

    if (!naive) {
        // One zoom into a tenth of the plot, then scroll steps of 5 pixels,
        // each followed by a full repaint of the chart.
        chicago::TChartView& view = *chicago::ResultForm->Chart1;
        chicago::TStormChart& chart = *view.Chart();
        const QRectF plot = chart.plotArea();
        auto t = Clock::now();
        chart.ZoomToArea(QRectF(plot.left() + plot.width() * 0.3, plot.top(), plot.width() / 10, plot.height()));
        view.viewport()->repaint();
        const double zoomMs = Seconds(t) * 1000;
        constexpr int kSteps = 50;
        t = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            chart.ScrollByPixels(QPointF(-5, 0));
            view.viewport()->repaint();
        }
        const double scrollMs = Seconds(t) * 1000 / kSteps;
        chart.ResetZoom();
        t = Clock::now();
        view.viewport()->repaint();
        const double fullMs = Seconds(t) * 1000;
        std::printf(" %.1f %.1f %.1f", zoomMs, scrollMs, fullMs);
    }
    std::printf("\n");
    return 0;
}

struct TResult {
    double seconds = 0, megabytes = 0, zoomMs = -1, scrollMs = -1, fullMs = -1;
    bool ok = false;
};

TResult Measure(const std::string& self, bool naive, const std::string& minutes)
{
    const std::string command = "'" + self + "' --child " + (naive ? "naive" : "ours") + " " + minutes;
    TResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char line[256] = {};
    if (std::fgets(line, sizeof line, pipe)) {
        const int n = std::sscanf(line, "%lf %lf %lf %lf %lf", &r.seconds, &r.megabytes, &r.zoomMs, &r.scrollMs,
                                  &r.fullMs);
        r.ok = n >= 2;
    }
    r.ok = pclose(pipe) == 0 && r.ok;
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return Child(std::strcmp(argv[2], "naive") == 0, argv[3]);
    }
    std::vector<std::string> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.emplace_back(argv[i]);
    if (sizes.empty())
        sizes = {"1440", "100000", "1000000"};
    const std::string self = "/proc/self/exe";
    char path[4096] = {};
    const ssize_t length = readlink(self.c_str(), path, sizeof path - 1);
    const std::string exe = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : argv[0];

    std::printf("%10s | %21s | %21s | %7s | %s\n", "T (min)", "plain build: s, MB", "our windows: s, MB", "speed-up",
                "our chart: zoom, scroll step, full redraw (ms)");
    bool allOk = true;
    for (const std::string& t : sizes) {
        const TResult naive = Measure(exe, true, t);
        const TResult ours = Measure(exe, false, t);
        allOk = allOk && naive.ok && ours.ok;
        std::printf("%10s | %10.3f %10.0f | %10.3f %10.0f | %7.1fx | %.1f, %.1f, %.1f\n", t.c_str(), naive.seconds,
                    naive.megabytes, ours.seconds, ours.megabytes, ours.seconds > 0 ? naive.seconds / ours.seconds : 0,
                    ours.zoomMs, ours.scrollMs, ours.fullMs);
        std::fflush(stdout);
    }
    return allOk ? 0 : 1;
}
