// The Linux program against the Windows one under Wine: random storms with
// every option the two share (all but --plot, which Windows lacks), good
// and bad, each run by both programs in folders laid out alike. Their
// status, standard output, standard error and every file they leave must
// be the same, byte for byte.
//
//   windows_sweep LINUX_CLI WINE_RUN WINDOWS_CLI [STORMS [SEED [WORKERS]]]
//
// (default 2000 storms, seed 2026, 6 workers). Prints each difference and
// the counts; exits 1 when any storm differs, 77 (skipped) without the
// Windows program or Wine.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TStorm {
    std::string locale;
    std::vector<std::string> args;
};

std::string Number(std::mt19937& random, double low, double high, int decimals, const std::string& separator)
{
    std::uniform_real_distribution<double> pick(low, high);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, pick(random));
    std::string s = text;
    const std::size_t dot = s.find('.');
    if (dot != std::string::npos)
        s.replace(dot, 1, separator);
    return s;
}

TStorm RandomStorm(std::mt19937& random)
{
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    TStorm storm;
    const bool comma = chance(20);
    storm.locale = comma ? "de_DE.UTF-8" : "C.UTF-8";
    const std::string sep = comma ? "," : ".";

    std::vector<std::string> options;
    const bool periods = chance(25);
    if (chance(40))
        options.push_back("--smooth");
    if (chance(30)) {
        options.push_back("--dir");
        options.push_back(chance(85) ? "out" : pick({"missing", "afile", "out/sub"}));
    }
    const bool csv = chance(55), swmm = chance(45), idf = chance(30);
    if (csv) {
        options.push_back("--csv");
        options.push_back(chance(90) ? "s.csv" : pick({"missing/s.csv", "raindata.txt", "out", "s.dat"}));
    }
    if (swmm) {
        options.push_back("--swmm");
        options.push_back("s.dat");
        if (chance(30)) {
            options.push_back("--swmm-inline");
            options.push_back("--swmm-name");
            options.push_back(pick({"R", "Storm10", "two words"}));
        }
    }
    if (idf) {
        options.push_back("--idf-table");
        options.push_back("i.csv");
    }
    const int T = chance(10) ? std::uniform_int_distribution<int>(0, 10)(random)
                             : 10 * std::uniform_int_distribution<int>(1, 144)(random);
    if ((csv || swmm || idf) && chance(40)) {
        options.push_back("--step");
        options.push_back(chance(80) ? pick({"5", "10", "1"}) : pick({"7", "0", "1e400"}));
    }
    if ((csv || swmm || idf) && chance(25)) {
        options.push_back("--scale");
        options.push_back(chance(85) ? Number(random, 0.5, 2, 2, sep) : pick({"0", "1e400", "1e308"}));
    }
    if ((csv || swmm) && chance(25)) {
        options.push_back("--start");
        options.push_back(chance(80) ? pick({"2026-07-01 14:00", "2000-02-28T23:30"})
                                    : pick({"9999-12-31 23:00", "2026-13-01 00:00"}));
    }
    if (chance(15))
        options.push_back("--a-as-typed");
    if (chance(4))
        options.push_back(pick({"--csv", "--step", "/smooth", "--dir=", "-h", "--smoth"}));

    const std::string A = chance(15) ? Number(random, 1, 99, 3, sep) : Number(random, 100, 20000, 1, sep);
    const std::string b = chance(5) ? "0" : Number(random, 1, 30, 2, sep);
    const std::string c = Number(random, 0, 1.5, 3, sep);
    const std::string n = chance(10) ? Number(random, 1.01, 1.3, 3, sep) : Number(random, 0.3, 1, 3, sep);
    const std::string P = pick({"1", "2", "5", "10", "50", "100"});
    const std::string r = chance(5) ? pick({"0", "1", "1.5"}) : Number(random, 0.05, 0.95, 3, sep);
    std::vector<std::string> texts{A, b, c, n};
    if (periods) {
        options.push_back("--return-periods");
        const std::string between = comma ? ";" : ",";
        options.push_back(pick({"2", "2 ", "5."}) + between + (chance(80) ? pick({"10", "50"}) : pick({"2.0", "x"})) +
                          between + "20");
    } else {
        texts.push_back(P);
    }
    texts.push_back(std::to_string(T));
    texts.push_back(r);

    // Options before, between or after the texts.
    storm.args = options;
    std::shuffle(storm.args.begin(), storm.args.end(), random);  // values may lose their options: usage errors
    if (chance(90))
        storm.args = options;
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, storm.args.size())(random);
    storm.args.insert(storm.args.begin() + static_cast<std::ptrdiff_t>(at), texts.begin(), texts.end());
    return storm;
}

void Lay(const fs::path& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    std::ofstream(dir / "afile", std::ios::binary) << "a file\r\n";
}

struct TOutcome {
    int status = -1;
    std::string out, err, files;
};

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string Files(const fs::path& dir)
{
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        entries.push_back(fs::relative(e.path(), dir).string() +
                          (e.is_regular_file() ? "=" + ReadAll(e.path()) : std::string("/")));
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& e : entries)
        all += e + "\n";
    return all;
}

TOutcome Run(const std::vector<std::string>& command, const fs::path& dir, const std::string& locale)
{
    const std::string outPath = dir.string() + ".out", errPath = dir.string() + ".err";
    std::vector<std::string> env = {"LANG=" + locale, "LC_ALL=" + locale, "PATH=/usr/bin:/bin",
                                    "HOME=" + std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp")};
    std::vector<char*> argv, envp;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    TOutcome o;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = ReadAll(outPath);
    // The wrapper is a bash script, which may complain of a locale this
    // machine has not generated; Wine and the program do not need it.
    std::istringstream lines(ReadAll(errPath));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("bash: warning: setlocale: ", 0) != 0)
            o.err += line + "\n";
    o.files = Files(dir);
    return o;
}

std::string Shown(const TStorm& s)
{
    std::string shown = "[" + s.locale + "]";
    for (const std::string& a : s.args)
        shown += " '" + a + "'";
    return shown;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: windows_sweep LINUX_CLI WINE_RUN WINDOWS_CLI [STORMS [SEED [WORKERS]]]\n");
        return 2;
    }
    const std::string linux = fs::absolute(argv[1]).string(), wineRun = fs::absolute(argv[2]).string(),
                      exe = fs::absolute(argv[3]).string();
    if (!fs::exists(exe) || !fs::exists(wineRun)) {
        std::printf("SKIPPED: no %s (scripts/build-windows.sh builds it)\n", exe.c_str());
        return 77;
    }
    if (std::system(("'" + wineRun + "' --init >/dev/null 2>&1").c_str()) != 0) {
        std::printf("SKIPPED: Wine cannot run %s (scripts/setup-windows.sh installs it)\n", exe.c_str());
        return 77;
    }
    const long storms = argc > 4 ? std::atol(argv[4]) : 2000;
    const unsigned seed = argc > 5 ? static_cast<unsigned>(std::atol(argv[5])) : 2026u;
    const int workers = argc > 6 ? std::atoi(argv[6]) : 6;

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::mt19937 random(seed);
    std::vector<TStorm> all;
    for (long k = 0; k < storms; ++k)
        all.push_back(RandomStorm(random));

    char pattern[] = "/tmp/chicago-windows-sweep-XXXXXX";
    if (!::mkdtemp(pattern))
        return 2;
    const fs::path work = pattern;

    // Wine takes the regional settings of a program's locale into the
    // session that its programs share, so programs of different locales
    // must not run at once: the storms run one locale after the other.
    std::stable_sort(all.begin(), all.end(), [](const TStorm& a, const TStorm& b) { return a.locale < b.locale; });
    std::atomic<long> differ{0}, failed{0}, usage{0}, done{0}, restarted{0};
    std::mutex print;
    for (std::size_t from = 0; from < all.size();) {
        std::size_t to = from;
        while (to < all.size() && all[to].locale == all[from].locale)
            ++to;
        std::atomic<std::size_t> next{from};
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                const fs::path mine = work / ("w" + std::to_string(w));
                for (std::size_t k; (k = next++) < to;) {
                    const TStorm& s = all[k];
                    std::vector<std::string> onLinux{linux}, onWindows{wineRun, exe};
                    onLinux.insert(onLinux.end(), s.args.begin(), s.args.end());
                    onWindows.insert(onWindows.end(), s.args.begin(), s.args.end());
                    Lay(mine / "linux");
                    Lay(mine / "windows");
                    const TOutcome l = Run(onLinux, mine / "linux", s.locale);
                    TOutcome x = Run(onWindows, mine / "windows", s.locale);
                    // Status 1 and not a word is not the program, which names
                    // every failure, but Wine failing to start it under load:
                    // run once more, and count it.
                    if (x.status == 1 && x.out.empty() && x.err.empty()) {
                        ++restarted;
                        Lay(mine / "windows");
                        x = Run(onWindows, mine / "windows", s.locale);
                    }
                    ++done;
                    failed += l.status == 1;
                    usage += l.status == 2;
                    if (l.status == x.status && l.out == x.out && l.err == x.err && l.files == x.files)
                        continue;
                    ++differ;
                    const std::lock_guard<std::mutex> lock(print);
                    std::printf("DIFFERS: %s\n  status %d / %d\n", Shown(s).c_str(), l.status, x.status);
                    if (l.err != x.err)
                        std::printf("  Linux:   %s  Windows: %s", l.err.c_str(), x.err.c_str());
                    if (l.out != x.out)
                        std::printf("  output differs\n");
                    if (l.files != x.files)
                        std::printf("  files differ\n");
                }
            });
        for (std::thread& t : threads)
            t.join();
        from = to;
    }
    fs::remove_all(work);
    std::printf("%ld storms (seed %u): %ld differ; on Linux %ld ended with status 1, %ld with status 2; "
                "%ld Windows runs that Wine ended silently were run again\n",
                done.load(), seed, differ.load(), failed.load(), usage.load(), restarted.load());
    return differ == 0 ? 0 : 1;
}
