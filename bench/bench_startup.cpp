// Whole runs of the command line, each paired with a yardstick in turn
// within every iteration; the CPU time of each child (user + system, as
// wait4 reports it) is summed, and the counter "ratio" is the program's
// over the yardstick's.
//  - Start-up: the command line against a plain C program (yardstick.c)
//    that computes and writes the same T = 1440 storm; and against the
//    same program syncing its file before it closes it (--sync), as the
//    command line makes its files durable; and, with every sync of the
//    command line made a no-op (bench/no_sync.c preloaded), against the
//    plain yardstick with the same library preloaded (loading it costs a
//    few tenths of a millisecond), which leaves out what the syncs cost.
//  - Block storm: a T = 10^6 run with CSV and SWMM exports of 5-minute
//    blocks and the formula check, against the same run with the exports
//    of the point values.
//  - Design report: a T = 1440 run with --report, against the same run
//    with a PDF picture (--plot) in its place.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

const std::vector<std::string> kStartupStorm = {"1000", "10", "1", "0.5", "10", "1440", "0.4"};

// Runs program with the storm's arguments in folder and returns its CPU
// time in seconds, or a negative value where it did not finish well.
// preload, where not empty, is given to the program as LD_PRELOAD.
double ChildCpuSeconds(const char* program, const std::vector<std::string>& args, const std::string& folder,
                       const std::string& preload = {})
{
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).substr(0, 11) != "LD_PRELOAD=")
            variables.emplace_back(*e);
    if (!preload.empty())
        variables.push_back("LD_PRELOAD=" + preload);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs program (args) and yardstick (yardstickArgs) in turn in a scratch
// folder every iteration, both with preload where given, and reports their
// CPU times and ratio.
void Paired(benchmark::State& state, const char* program, const std::vector<std::string>& args,
            const char* yardstickProgram, const std::vector<std::string>& yardstickArgs,
            const std::string& preload = {})
{
    char tmpl[] = "/tmp/bench-cli-XXXXXX";
    const std::string folder = mkdtemp(tmpl);
    double cpu = 0;
    double yardstick = 0;
    for (auto _ : state) {
        const double p = ChildCpuSeconds(program, args, folder, preload);
        const double y = ChildCpuSeconds(yardstickProgram, yardstickArgs, folder, preload);
        if (p < 0 || y < 0) {
            state.SkipWithError(p < 0 ? "the program failed" : "the yardstick failed");
            break;
        }
        cpu += p;
        yardstick += y;
    }
    std::filesystem::remove_all(folder);
    if (state.iterations() == 0 || yardstick <= 0)
        return;
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["yardstick_cpu_ms"] = yardstick / n * 1e3;
    state.counters["ratio"] = cpu / yardstick;
}

void BM_StartupAgainstYardstick(benchmark::State& state)
{
    Paired(state, CHICAGO_CLI_PATH, kStartupStorm, CHICAGO_YARDSTICK_PATH, kStartupStorm);
}

void BM_StartupAgainstSyncingYardstick(benchmark::State& state)
{
    std::vector<std::string> synced = {"--sync"};
    synced.insert(synced.end(), kStartupStorm.begin(), kStartupStorm.end());
    Paired(state, CHICAGO_CLI_PATH, kStartupStorm, CHICAGO_YARDSTICK_PATH, synced);
}

void BM_StartupWithoutSyncsAgainstYardstick(benchmark::State& state)
{
    Paired(state, CHICAGO_CLI_PATH, kStartupStorm, CHICAGO_YARDSTICK_PATH, kStartupStorm, CHICAGO_NO_SYNC_PATH);
}

void BM_BlockStormExportsAgainstPointExports(benchmark::State& state)
{
    const std::vector<std::string> storm = {"1000", "10", "1", "0.65", "10", "1000000", "0.4"};
    std::vector<std::string> point = {"--csv", "s.csv", "--swmm", "s.dat"};
    std::vector<std::string> blocks = {"--csv", "s.csv", "--swmm", "s.dat", "--step", "5", "--idf-table", "idf.csv"};
    point.insert(point.end(), storm.begin(), storm.end());
    blocks.insert(blocks.end(), storm.begin(), storm.end());
    Paired(state, CHICAGO_CLI_PATH, blocks, CHICAGO_CLI_PATH, point);
}

void BM_ReportAgainstPlotPdf(benchmark::State& state)
{
    std::vector<std::string> report = {"--report", "r.pdf"};
    std::vector<std::string> plot = {"--plot", "p.pdf"};
    report.insert(report.end(), kStartupStorm.begin(), kStartupStorm.end());
    plot.insert(plot.end(), kStartupStorm.begin(), kStartupStorm.end());
    Paired(state, CHICAGO_CLI_PATH, report, CHICAGO_CLI_PATH, plot);
}

BENCHMARK(BM_StartupAgainstYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_StartupAgainstSyncingYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_StartupWithoutSyncsAgainstYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_BlockStormExportsAgainstPointExports)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ReportAgainstPlotPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
