// The command line's start-up, paired with a yardstick: within each
// iteration the command line and a plain C program (yardstick.c) compute and
// write the same T = 1440 storm, in turn, and the CPU time of each child
// (user + system, as wait4 reports it) is summed. The counter "ratio" is
// the command line's CPU time over the yardstick's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kArguments[] = {"1000", "10", "1", "0.5", "10", "1440", "0.4"};

// Runs program with the storm's arguments in folder and returns its CPU
// time in seconds, or a negative value where it did not finish well.
double ChildCpuSeconds(const char* program, const std::string& folder)
{
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const char* a : kArguments)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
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

void BM_StartupAgainstYardstick(benchmark::State& state)
{
    char tmpl[] = "/tmp/bench-startup-XXXXXX";
    const std::string folder = mkdtemp(tmpl);
    double program = 0;
    double yardstick = 0;
    for (auto _ : state) {
        const double p = ChildCpuSeconds(CHICAGO_CLI_PATH, folder);
        const double y = ChildCpuSeconds(CHICAGO_YARDSTICK_PATH, folder);
        if (p < 0 || y < 0) {
            state.SkipWithError(p < 0 ? "the command line failed" : "the yardstick failed");
            break;
        }
        program += p;
        yardstick += y;
    }
    std::filesystem::remove_all(folder);
    if (state.iterations() == 0 || yardstick <= 0)
        return;
    const double n = static_cast<double>(state.iterations());
    state.counters["cli_cpu_ms"] = program / n * 1e3;
    state.counters["yardstick_cpu_ms"] = yardstick / n * 1e3;
    state.counters["ratio"] = program / yardstick;
}
BENCHMARK(BM_StartupAgainstYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
