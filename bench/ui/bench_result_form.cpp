// Time from the click on 生成雨型 to the result window fully painted, and
// the peak memory of the process, for storms of 1440, 10^5 and 10^6
// minutes: the median of five runs of our windows, each paired with a run
// of the generate command alone into a view that keeps nothing (the
// yardstick: what no window can save), and one run of the plain build of
// the same window (naive_result_view.h). Then the time from the program's
// start to its first window painted, and, at the largest storm, one zoom and
// one scroll step of our chart, repainted.
//
//   bench_result_form [T ...]
//
// Each measurement runs in a process of its own, so that each peak is its
// own. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise;
// bench/ui/run_under_x.sh runs it on a virtual X server with a window
// manager, where "painted" also means the X server has the pixels.

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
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
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include "generate/storm_run.h"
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

// On a real X server, waits until the screen shows the window's pixels: the
// probe's colour at a point inside it (a blank spot of the grid's fixed
// header cell, of a field), instead of the black of a window not yet drawn. Reading the screen is a round trip behind every
// drawing request sent before it.
bool OnScreen(QWidget& window, QWidget& probe, QPalette::ColorRole role, QPoint inside)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const QPoint at = probe.mapToGlobal(inside);
    const QRgb expected = probe.palette().color(role).rgb();
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        const QImage pixel = window.screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
        if (!pixel.isNull() && (pixel.pixel(0, 0) & 0xFFFFFF) == (expected & 0xFFFFFF))
            return true;
        QApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return false;
}

std::int64_t MonotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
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

enum class TMode { Ours, Naive, Command, Startup };

// One measurement: prints "seconds peak-MB [zoom-ms scroll-ms full-ms]".
int Child(TMode mode, const char* minutes, std::int64_t startedNs)
{
    int argc = 1;
    char name[] = "bench_result_form";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    chicago::SetUpApplication(app);
    chicago::TApplicationForms forms;
    if (mode == TMode::Startup) {
        // As the program starts: its parameter window shown and painted.
        TPaintWatch watch({chicago::MainForm});
        chicago::MainForm->show();
        WaitUntil(watch);
        if (!OnScreen(*chicago::MainForm, *chicago::MainForm->Value_P, QPalette::Base, QPoint(40, 10))) {
            std::fprintf(stderr, "the parameter window never reached the screen\n");
            return 1;
        }
        std::printf("%.3f %.0f\n", (MonotonicNs() - startedNs) / 1e9, PeakMegabytes());
        return 0;
    }
    std::unique_ptr<chicago::bench::TNaiveResultForm> plain;
    chicago::TMainForm* main = chicago::MainForm;
    std::unique_ptr<chicago::TMainForm> plainMain;
    std::vector<QWidget*> watched;
    QWidget* shown = chicago::ResultForm;
    QWidget* probe = chicago::ResultForm->StringGrid1->viewport();
    if (mode == TMode::Naive) {
        plain = std::make_unique<chicago::bench::TNaiveResultForm>();
        plainMain = std::make_unique<chicago::TMainForm>(plain.get());
        main = plainMain.get();
        watched = {plain->grid->viewport(), plain->chartView->viewport()};
        shown = plain.get();
        probe = nullptr;
    } else {
        watched = {chicago::ResultForm->StringGrid1->viewport(), chicago::ResultForm->Chart1->viewport()};
    }
    main->show();
    if (!QTest::qWaitForWindowExposed(main)) {
        std::fprintf(stderr, "the parameter window was not shown\n");
        return 1;
    }
    TypeStorm(*main, minutes);
    QApplication::processEvents();

    if (mode == TMode::Command) {
        // The command alone: the storm of the window's texts computed and its
        // data file written, no window filled.
        const auto start = Clock::now();
        chicago::TGeneratedStorm storm =
            chicago::BuildStorm(chicago::ReadStormParameters(chicago::FieldTexts(*main), nullptr, "."), false);
        chicago::TFileSet files;
        chicago::WriteDataFiles(files, std::string(), storm, ".");
        files.Commit();
        std::printf("%.3f %.0f\n", Seconds(start), PeakMegabytes());
        return 0;
    }

    TPaintWatch watch(watched);
    const auto start = Clock::now();
    QTest::mouseClick(main->Button1, Qt::LeftButton);
    WaitUntil(watch);
    if (!watch.AllPainted() || (probe && !OnScreen(*shown, *probe, QPalette::Button, QPoint(60, 20)))) {
        std::fprintf(stderr, "the result window was not painted\n");
        return 1;
    }
    const double seconds = Seconds(start);
    std::printf("%.3f %.0f", seconds, PeakMegabytes());

    if (mode == TMode::Ours) {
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

TResult Measure(const std::string& self, const char* mode, const std::string& minutes)
{
    const std::string command = "'" + self + "' --child " + mode + " " + minutes + " " + std::to_string(MonotonicNs());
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

template <typename T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? T() : values[values.size() / 2];
}

constexpr int kRuns = 5;

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string mode = argv[2];
        const TMode m = mode == "naive" ? TMode::Naive
                        : mode == "command" ? TMode::Command
                        : mode == "startup" ? TMode::Startup
                                            : TMode::Ours;
        return Child(m, argv[3], std::strtoll(argv[4], nullptr, 10));
    }
    std::vector<std::string> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.emplace_back(argv[i]);
    if (sizes.empty())
        sizes = {"1440", "100000", "1000000"};
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string exe = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : argv[0];
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("platform: %s; medians of %d runs, each run of ours paired with one of the command alone\n\n",
                platform ? platform : "offscreen", kRuns);

    std::printf("%10s | %14s | %14s | %6s | %14s | %s\n", "T (min)", "ours: s, MB", "command: s, MB", "ratio",
                "plain: s, MB", "our chart: zoom, scroll step, full redraw (ms)");
    bool allOk = true;
    for (const std::string& t : sizes) {
        std::vector<double> ours, oursMb, command, commandMb, ratios;
        TResult last;
        for (int i = 0; i < kRuns; ++i) {
            const TResult o = Measure(exe, "ours", t);
            const TResult c = Measure(exe, "command", t);
            allOk = allOk && o.ok && c.ok;
            ours.push_back(o.seconds);
            oursMb.push_back(o.megabytes);
            command.push_back(c.seconds);
            commandMb.push_back(c.megabytes);
            ratios.push_back(c.seconds > 0 ? o.seconds / c.seconds : 0);
            last = o;
        }
        const TResult naive = Measure(exe, "naive", t);
        allOk = allOk && naive.ok;
        std::printf("%10s | %7.3f %6.0f | %7.3f %6.0f | %6.2f | %7.3f %6.0f | %.1f, %.1f, %.1f\n", t.c_str(),
                    Median(ours), *std::max_element(oursMb.begin(), oursMb.end()), Median(command),
                    *std::max_element(commandMb.begin(), commandMb.end()), Median(ratios), naive.seconds,
                    naive.megabytes, last.zoomMs, last.scrollMs, last.fullMs);
        std::fflush(stdout);
    }
    std::vector<double> startup, startupMb;
    for (int i = 0; i < kRuns; ++i) {
        const TResult s = Measure(exe, "startup", "0");
        allOk = allOk && s.ok;
        startup.push_back(s.seconds);
        startupMb.push_back(s.megabytes);
    }
    std::printf("\nstart to the parameter window painted: %.3f s (median of %d), %.0f MB\n", Median(startup), kRuns,
                Median(startupMb));
    return allOk ? 0 : 1;
}
