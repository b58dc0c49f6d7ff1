// Crash harness: what a run that is killed, or that meets a full disk,
// leaves of the files in its folder.
//
//     build/bench/bench_crash kill [--runs 300] [--large 8] [--lanes 4] [--seed 16]
//                                  [--signal KILL] [--folder DIR] [--cli PROGRAM]
//     build/bench/bench_crash disk [--sizes 24] [--folder DIR] [--cli PROGRAM]
//     build/bench/bench_crash commit [--signal KILL] [--folder DIR] [--cli PROGRAM]
//
// Every run writes the whole set, every export on:
//     chicago-storm-cli --smooth --csv s.csv --swmm s.dat --idf-table idf.csv
//                       --plot plot.png 1000 10 1 0.5 P T 0.4
// and each storm is first run to completion alone in a folder of its own:
// what that run wrote, byte for byte, is the storm's reference set. After a
// run that did not complete, each of the six files must be as the run found
// it (the previous run's complete file, or absent where there was none) or
// the new storm's complete file. Anything else is counted:
//
//   torn     present, not empty, and neither run's complete file;
//   emptied  present and empty, where neither run's file is;
//   lost     absent, where the previous run's file was there;
//   mixed    (the set, not a file) every file whole, but some of the old run
//            and some of the new one.
//
// Anything else the folder holds, such as a hidden temporary
// `.<name>.tmp-XXXXXX`, is counted as left behind.
//
// kill: `--runs` storms with T spread log-uniformly from 10^3 to 10^7 (at most
// `--large` of them above 10^6, the rest drawn again below it, so that the
// loop takes minutes and not hours) and P from 2 up, so that any two storms
// in a row differ in every file. Each is started into a folder holding the
// previous storm's complete set and killed (SIGKILL) at a random moment of
// its reference run's wall time (`--signal INT`, `TERM` or `HUP` sends that
// signal instead, as Ctrl-C, a shutdown or a closed terminal would, and
// waits for the run to end); the folder is then checked, what is left
// behind counted, and the storm run again to completion: it must leave its
// reference set, and what it leaves behind (nothing removed a killed run's
// temporaries) is counted too before the harness removes it, so the next
// run starts from a clean set. `--lanes` folders run side by side. The seed
// fixes the storms and the moments; where a kill falls in the run depends
// on the machine.
//
// disk: one storm (T = 3000, P = 10) into a file system of its own, tmpfs
// mounted in a private mount namespace (root, or an unprivileged user
// namespace where the system allows one): `--sizes` tmpfs sizes from a
// fraction of the set's size to beyond it, into an empty folder; then the
// same number of free spaces, from 0 up, left beside the complete set of an
// older, shorter storm (T = 1000, P = 5) by a filler file. Deterministic:
// the same sizes fail at the same bytes on every run.
//
// commit: one storm (T = 3000, P = 10) into a folder holding the complete set
// of an older one (T = 1000, P = 5), stopped at each system call of its
// commit in turn, with strace's fault injection: a trace of the whole run
// (every call of the main thread) names the commit's calls, from the first
// link of a temporary to the end, and each run is then sent the signal
// (`--signal`, SIGKILL by default) on entering one of them. After a KILL, a
// next run (T = 10, P = 2, raindata.txt alone, which it replaces) finds
// what was left; after another signal the folder is looked at as the run
// left it. The five files the next run does not write must then all be the
// older set's or all the new one's, and nothing else may be left.
//
// All print their counts and exit with status 0 when no file was torn,
// emptied or lost and nothing was left behind after a complete run
// (kill) or after any run (disk), and for commit when no set was mixed.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/run_support.h"

namespace {

namespace fs = std::filesystem;
using chicago::bench::DigestOf;
using chicago::bench::ForEachProcess;
using chicago::bench::RunProgram;
using chicago::bench::StartProgram;
using chicago::bench::TDigest;
using chicago::bench::TOutcome;
using chicago::bench::WaitProgram;
using chicago::bench::ReadText;

constexpr std::array<const char*, 6> kFiles = {"raindata.txt", "Total_raindata.txt", "s.csv",
                                               "s.dat",        "idf.csv",            "plot.png"};
constexpr std::size_t kFileCount = kFiles.size();
using TSet = std::array<TDigest, kFileCount>;

struct TStorm {
    int p = 10;
    long minutes = 1000;
};

std::vector<std::string> StormArgs(const std::string& cli, const TStorm& storm)
{
    return {cli,           "--smooth", "--csv",  "s.csv", "--swmm",
            "s.dat",       "--idf-table", "idf.csv", "--plot", "plot.png",
            "1000",        "10",       "1",      "0.5",   std::to_string(storm.p),
            std::to_string(storm.minutes), "0.4"};
}

TSet ReadSet(const fs::path& folder)
{
    TSet set;
    for (std::size_t f = 0; f < kFileCount; ++f)
        set[f] = DigestOf(folder / kFiles[f]);
    return set;
}

// What the folder holds beside the six files.
struct TLeftovers {
    long files = 0;
    std::uint64_t bytes = 0;
    std::vector<std::string> names;
};

TLeftovers LeftoversIn(const fs::path& folder)
{
    TLeftovers left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(kFiles.begin(), kFiles.end(), name) != kFiles.end())
            continue;
        ++left.files;
        std::error_code ec;
        const auto size = entry.is_regular_file(ec) ? entry.file_size(ec) : 0;
        left.bytes += ec ? 0 : size;
        left.names.push_back(name);
    }
    return left;
}

void RemoveLeftovers(const fs::path& folder, const TLeftovers& left)
{
    for (const std::string& name : left.names)
        fs::remove_all(folder / name);
}

enum TFileState { kKept, kReplaced, kTorn, kEmptied, kLost, kStateCount };
constexpr std::array<const char*, kStateCount> kStateNames = {"kept", "replaced", "torn", "emptied", "lost"};

TFileState StateOf(const TDigest& seen, const TDigest& old, const TDigest& fresh)
{
    if (seen == old)
        return kKept;  // absent where there was none counts as kept
    if (seen == fresh)
        return kReplaced;
    if (!seen.present)
        return kLost;
    return seen.size == 0 ? kEmptied : kTorn;
}

// The count of each state, file by file, and of mixed sets, over many runs.
struct TTally {
    std::array<std::array<long, kStateCount>, kFileCount> files{};
    long runsDamaged = 0;  // a file torn, emptied or lost
    long runsMixed = 0;    // every file whole, some old and some new
    long runs = 0;

    // Counts one run's folder; true when a file was damaged.
    bool Add(const TSet& seen, const TSet& old, const TSet& fresh)
    {
        bool damaged = false, anyKept = false, anyReplaced = false;
        for (std::size_t f = 0; f < kFileCount; ++f) {
            const TFileState s = StateOf(seen[f], old[f], fresh[f]);
            ++files[f][s];
            damaged = damaged || s >= kTorn;
            // a file the two runs write alike tells nothing
            if (!(old[f] == fresh[f])) {
                anyKept = anyKept || s == kKept;
                anyReplaced = anyReplaced || s == kReplaced;
            }
        }
        ++runs;
        runsDamaged += damaged;
        runsMixed += !damaged && anyKept && anyReplaced;
        return damaged;
    }
    long Count(TFileState s) const
    {
        long n = 0;
        for (const auto& f : files)
            n += f[s];
        return n;
    }
    void Print(const std::string& indent) const
    {
        std::cout << indent << "runs with a file torn, emptied or lost: " << runsDamaged << " of " << runs
                  << "; sets mixing the old run's files and the new one's: " << runsMixed << '\n';
        for (const TFileState s : {kTorn, kEmptied, kLost}) {
            std::cout << indent << "  files " << kStateNames[s] << ": " << Count(s);
            for (std::size_t f = 0; f < kFileCount; ++f)
                if (files[f][s] > 0)
                    std::cout << "  " << kFiles[f] << ' ' << files[f][s];
            std::cout << '\n';
        }
    }
};

// A size for people: bytes, kB or MB.
std::string Mb(std::uint64_t bytes)
{
    std::ostringstream out;
    out.precision(1);
    if (bytes < 1000)
        out << bytes << " B";
    else if (bytes < 1000000)
        out << std::fixed << bytes / 1e3 << " kB";
    else
        out << std::fixed << bytes / 1e6 << " MB";
    return out.str();
}

// Runs storm in folder to its end; its set, or nothing when it failed.
std::optional<TSet> CompleteRun(const std::string& cli, const TStorm& storm, const fs::path& folder,
                                const fs::path& errFile, double* seconds = nullptr)
{
    const auto t0 = std::chrono::steady_clock::now();
    const TOutcome o = RunProgram(StormArgs(cli, storm), folder, errFile);
    if (seconds)
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (o.status != 0) {
        std::cerr << "storm P=" << storm.p << " T=" << storm.minutes << " failed (" << o.status << "): " << o.err;
        return std::nullopt;
    }
    return ReadSet(folder);
}

void WriteSet(std::ostream& out, const TSet& set)
{
    for (const TDigest& d : set)
        out << ' ' << d.present << ' ' << d.hash << ' ' << d.size;
}

void ReadSetFrom(std::istream& in, TSet& set)
{
    for (TDigest& d : set)
        in >> d.present >> d.hash >> d.size;
}

struct TSettings {
    std::string mode;
    int runs = 300;
    int large = 8;
    int lanes = 4;
    int sizes = 24;
    std::uint64_t seed = 16;
    int signal = SIGKILL;
    fs::path folder;
    std::string cli = CHICAGO_CLI_PATH;
};

// --- kill loop -------------------------------------------------------------

constexpr std::array<int, 4> kSignals = {SIGKILL, SIGINT, SIGTERM, SIGHUP};

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "SIGKILL";
    }
}

struct TKillRun {
    TStorm storm;
    double at = 0;  // the moment of the kill, as a fraction of the reference run's time
};

// The storms: first one small storm for each lane, run to completion, then
// the runs to kill.
std::vector<TKillRun> DrawKillRuns(const TSettings& s)
{
    std::mt19937_64 rng(s.seed);
    std::uniform_real_distribution<double> all(3.0, 7.0), belowLarge(3.0, 6.0), moment(0.0, 1.0);
    std::vector<TKillRun> runs;
    for (int lane = 0; lane < s.lanes; ++lane)
        runs.push_back({{1, 1000 + lane}, 0});
    int large = 0;
    for (int i = 0; i < s.runs; ++i) {
        double e = all(rng);
        if (e > 6.0 && large++ >= s.large)
            e = belowLarge(rng);
        const long minutes = std::lround(std::pow(10.0, e));
        runs.push_back({{2 + i % 97, minutes}, moment(rng)});
    }
    return runs;
}

int KillLoop(const TSettings& s, const fs::path& work)
{
    const std::vector<TKillRun> runs = DrawKillRuns(s);
    long largest = 0, above = 0;
    for (std::size_t i = s.lanes; i < runs.size(); ++i) {
        largest = std::max(largest, runs[i].storm.minutes);
        above += runs[i].storm.minutes > 1000000;
    }
    std::cout << "kill loop: " << s.runs << " runs, " << SignalName(s.signal)
              << ", T from 10^3 to 10^7 log-uniform (" << above << " above 10^6, the largest " << largest
              << "), seed " << s.seed << ", " << s.lanes << " folders side by side\n"
              << s.cli << "\nfolder: " << work << '\n';

    // The reference sets and times, made side by side.
    const auto t0 = std::chrono::steady_clock::now();
    const auto refList = [&](int lane) { return work / ("reference-" + std::to_string(lane) + ".txt"); };
    if (!ForEachProcess(s.lanes, [&](int lane) {
            const fs::path own = work / ("reference-" + std::to_string(lane));
            fs::create_directories(own);
            std::ofstream list(refList(lane));
            for (std::size_t i = lane; i < runs.size(); i += s.lanes) {
                double seconds = 0;
                fs::remove_all(own);
                fs::create_directories(own);
                const auto set = CompleteRun(s.cli, runs[i].storm, own, work / ("stderr-ref-" + std::to_string(lane)),
                                             &seconds);
                if (!set)
                    return 1;
                list << i << ' ' << seconds;
                WriteSet(list, *set);
                list << '\n';
            }
            fs::remove_all(own);
            return list.good() ? 0 : 1;
        }))
        return 2;
    std::vector<TSet> refs(runs.size());
    std::vector<double> refSeconds(runs.size());
    for (int lane = 0; lane < s.lanes; ++lane) {
        std::ifstream list(refList(lane));
        std::size_t i = 0;
        while (list >> i >> refSeconds.at(i))
            ReadSetFrom(list, refs.at(i));
    }
    const auto t1 = std::chrono::steady_clock::now();

    // The loop: each lane kills its storms in turn in its own folder and
    // writes one line a run.
    const auto resultList = [&](int lane) { return work / ("killed-" + std::to_string(lane) + ".txt"); };
    if (!ForEachProcess(s.lanes, [&](int lane) {
            const fs::path folder = work / ("lane-" + std::to_string(lane));
            const fs::path errFile = work / ("stderr-" + std::to_string(lane));
            fs::create_directories(folder);
            std::ofstream list(resultList(lane));
            std::size_t previous = lane;
            if (CompleteRun(s.cli, runs[previous].storm, folder, errFile) != refs[previous])
                return 1;
            for (std::size_t i = s.lanes + lane; i < runs.size(); i += s.lanes) {
                const pid_t pid = StartProgram(StormArgs(s.cli, runs[i].storm), folder, errFile);
                if (pid < 0)
                    return 1;
                const double wait = runs[i].at * refSeconds[i];
                timespec pause{static_cast<time_t>(wait), static_cast<long>((wait - std::floor(wait)) * 1e9)};
                while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
                }
                ::kill(pid, s.signal);
                const int status = WaitProgram(pid);
                const TSet seen = ReadSet(folder);
                const TLeftovers afterKill = LeftoversIn(folder);
                const auto completed = CompleteRun(s.cli, runs[i].storm, folder, errFile);
                const TLeftovers afterNext = LeftoversIn(folder);
                RemoveLeftovers(folder, afterNext);
                // index, status, previous, kill leftovers (files bytes), after the next run, whether it completed
                list << i << ' ' << status << ' ' << previous << ' ' << afterKill.files << ' ' << afterKill.bytes << ' '
                     << afterNext.files << ' ' << afterNext.bytes << ' ' << (completed == refs[i]);
                WriteSet(list, seen);
                list << " |";
                for (const std::string& name : afterKill.names)
                    list << ' ' << name;
                list << '\n';
                previous = i;
            }
            return list.good() ? 0 : 1;
        }))
        return 2;
    const auto t2 = std::chrono::steady_clock::now();

    TTally tally;
    long killed = 0, finished = 0, otherStatus = 0, leftRuns = 0, leftFiles = 0, staleRuns = 0, staleFiles = 0,
         badCompletions = 0;
    std::uint64_t leftBytes = 0, leftMax = 0, staleBytes = 0;
    std::set<std::string> leftNames;
    int shownDamaged = 0, shownMixed = 0;
    for (int lane = 0; lane < s.lanes; ++lane) {
        std::ifstream list(resultList(lane));
        std::string line;
        while (std::getline(list, line)) {
            std::istringstream in(line);
            std::size_t i = 0, previous = 0;
            int status = 0;
            long files = 0, staleN = 0;
            std::uint64_t bytes = 0, staleB = 0;
            bool completedOk = false;
            TSet seen;
            in >> i >> status >> previous >> files >> bytes >> staleN >> staleB >> completedOk;
            ReadSetFrom(in, seen);
            std::string names;
            std::getline(in, names);
            if (status == 128 + s.signal)
                ++killed;
            else if (status == 0)
                ++finished;
            else
                ++otherStatus;
            // the first few damaged and mixed sets, file by file
            const long mixedBefore = tally.runsMixed;
            const bool damaged = tally.Add(seen, refs.at(previous), refs.at(i));
            const bool mixed = tally.runsMixed > mixedBefore;
            if ((damaged && shownDamaged++ < 8) || (mixed && shownMixed++ < 4)) {
                std::cout << "  " << (damaged ? "damaged" : "mixed") << ": T=" << runs[i].storm.minutes
                          << ", signal at " << runs[i].at << " of its time, exit " << status << ":";
                for (std::size_t f = 0; f < kFileCount; ++f) {
                    const TFileState st = StateOf(seen[f], refs[previous][f], refs[i][f]);
                    std::cout << ' ' << kFiles[f] << ' ' << kStateNames[st];
                    if (st >= kTorn)
                        std::cout << " (" << seen[f].size << " of " << refs[i][f].size << " bytes)";
                }
                std::cout << '\n';
            }
            leftRuns += files > 0;
            leftFiles += files;
            leftBytes += bytes;
            leftMax = std::max(leftMax, bytes);
            staleRuns += staleN > 0;
            staleFiles += staleN;
            staleBytes += staleB;
            badCompletions += !completedOk;
            std::istringstream nameList(names.substr(names.find('|') + 1));
            for (std::string name; nameList >> name;) {
                // the kind of name, without the random part
                const auto tmp = name.find(".tmp-");
                leftNames.insert(tmp == std::string::npos ? name : name.substr(0, tmp + 5) + "XXXXXX");
            }
        }
    }
    std::cout << "runs: " << tally.runs << "  ended by " << SignalName(s.signal) << ": " << killed
              << "  finished before it: " << finished << "  other ends (exit status or signal): " << otherStatus
              << '\n';
    tally.Print("");
    std::cout << "runs that left files behind right after the kill: " << leftRuns << " of " << tally.runs << " ("
              << leftFiles << " files, " << Mb(leftBytes) << ", at most " << Mb(leftMax) << " in one run)\n";
    if (!leftNames.empty()) {
        std::cout << "  names:";
        for (const std::string& n : leftNames)
            std::cout << ' ' << n;
        std::cout << '\n';
    }
    std::cout << "left behind after the next complete run: " << staleFiles << " files in " << staleRuns << " runs ("
              << Mb(staleBytes) << ")\n"
              << "complete runs after a kill that failed or wrote other bytes than the reference: " << badCompletions
              << '\n';
    const auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    std::cout << "time: references " << seconds(t0, t1) << " s, loop " << seconds(t1, t2) << " s\n";
    return tally.runsDamaged == 0 && staleFiles == 0 && badCompletions == 0 && tally.runs == s.runs ? 0 : 1;
}

// --- full disk -------------------------------------------------------------

// A private mount namespace, so that the harness's mounts are nobody else's
// and vanish with it; an unprivileged user gets one inside a user namespace.
bool EnterMountNamespace(std::string* why)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            *why = std::string("unshare: ") + std::strerror(errno);
            return false;
        }
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *why = std::string("making the mounts private: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool MountTmpfs(const fs::path& at, std::uint64_t bytes, std::string* why)
{
    fs::create_directories(at);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        *why = std::string("mount -t tmpfs: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::uint64_t FreeBytes(const fs::path& at)
{
    struct statvfs st {};
    ::statvfs(at.c_str(), &st);
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

// Fills the file system at `at` until `leave` bytes are free.
bool FillUntil(const fs::path& at, std::uint64_t leave)
{
    const std::uint64_t free = FreeBytes(at);
    if (free < leave)
        return false;
    std::uint64_t need = free - leave;
    const int fd = ::open((at / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    static const std::vector<char> zeros(1 << 20, 0);
    while (need > 0) {
        const ssize_t n = ::write(fd, zeros.data(), std::min<std::uint64_t>(need, zeros.size()));
        if (n <= 0)
            break;
        need -= static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    return FreeBytes(at) == leave;
}

// The pages the first `files` files of a set take on a tmpfs.
std::uint64_t Footprint(const TSet& set, std::size_t files = kFileCount)
{
    std::uint64_t bytes = 0;
    for (std::size_t f = 0; f < files; ++f)
        bytes += (set[f].size + 4095) / 4096 * 4096;
    return bytes;
}

int DiskSweep(const TSettings& s, const fs::path& work)
{
    const TStorm older{5, 1000}, storm{10, 3000};
    const fs::path errFile = work / "stderr";
    const fs::path refFolder = work / "reference";
    fs::create_directories(refFolder);
    const auto refOld = CompleteRun(s.cli, older, refFolder, errFile);
    fs::remove_all(refFolder);
    fs::create_directories(refFolder);
    const auto refNew = CompleteRun(s.cli, storm, refFolder, errFile);
    fs::remove_all(refFolder);
    if (!refOld || !refNew)
        return 2;

    std::string why;
    const fs::path mnt = work / "mnt";
    fs::create_directories(mnt);
    if (!EnterMountNamespace(&why) || !MountTmpfs(mnt, 1 << 20, &why)) {
        std::cout << "full-disk sweep: skipped, no tmpfs can be mounted here (" << why << ")\n";
        return 77;
    }
    ::umount2(mnt.c_str(), MNT_DETACH);

    // Half the sizes in fine steps over the data files, where a cut can
    // pass for a shorter storm, half in coarse ones over the exports, up to
    // beyond what any run needs (the new set and its temporaries beside the
    // older set).
    const std::uint64_t data = Footprint(*refNew, 2);
    const std::uint64_t span = (Footprint(*refNew) + Footprint(*refOld)) * 5 / 4;
    const int fine = s.sizes / 2;
    const auto pages = [](std::uint64_t bytes) { return std::max<std::uint64_t>((bytes + 4095) / 4096, 1) * 4096; };
    const std::uint64_t fineStep = pages(data / std::max(fine, 1));
    const std::uint64_t coarseStep = pages((span - std::min(span, fine * fineStep)) / std::max(s.sizes - fine, 1));
    std::vector<std::uint64_t> sizes;
    for (int k = 0; k < s.sizes; ++k)
        sizes.push_back(k < fine ? k * fineStep : fine * fineStep + (k - fine) * coarseStep);
    std::cout << "full-disk sweep: T=" << storm.minutes << " P=" << storm.p << ", its set " << Mb(Footprint(*refNew))
              << " on disk, the data files " << Mb(data) << "; " << s.sizes << " sizes, in steps of "
              << fineStep / 1024 << " KiB, then " << coarseStep / 1024 << " KiB\n"
              << s.cli << "\nfolder: " << work << '\n';

    TTally tallies[2];
    long left[2] = {0, 0}, leftFiles[2] = {0, 0};
    std::map<std::string, long> outcomes[2];
    bool ok = true;
    const TSet none{};
    for (int withOlder = 0; withOlder < 2; ++withOlder) {
        for (int k = 0; k < s.sizes; ++k) {
            // into an empty file system of that size (size=0 would mean no
            // limit), or with that much free beside the older set
            const std::uint64_t size = withOlder ? span * 2 + (4u << 20) : sizes[k] + 4096;
            if (!MountTmpfs(mnt, size, &why)) {
                std::cerr << why << '\n';
                return 2;
            }
            const fs::path folder = mnt / "run";
            fs::create_directories(folder);
            if (withOlder && (CompleteRun(s.cli, older, folder, errFile) != refOld || !FillUntil(mnt, sizes[k]))) {
                std::cerr << "cannot set up " << sizes[k] << " bytes free beside the older set\n";
                return 2;
            }
            const TOutcome o = RunProgram(StormArgs(s.cli, storm), folder, errFile);
            const TSet seen = ReadSet(folder);
            const TLeftovers leftovers = LeftoversIn(folder);
            ::umount2(mnt.c_str(), MNT_DETACH);

            std::string err = o.err;
            std::replace(err.begin(), err.end(), '\n', ' ');
            ++outcomes[withOlder][std::to_string(o.status) + " " + err];
            const bool damaged = tallies[withOlder].Add(seen, withOlder ? *refOld : none, *refNew);
            left[withOlder] += leftovers.files > 0;
            leftFiles[withOlder] += leftovers.files;
            std::cout << "  " << (withOlder ? "free " : "size ") << (withOlder ? sizes[k] : size) / 1024
                      << " KiB: status " << o.status << (err.empty() ? "" : " ") << err;
            std::array<TFileState, kFileCount> states;
            for (std::size_t f = 0; f < kFileCount; ++f)
                states[f] = StateOf(seen[f], withOlder ? (*refOld)[f] : none[f], (*refNew)[f]);
            const auto all = [&](TFileState st) {
                return std::all_of(states.begin(), states.end(), [&](TFileState x) { return x == st; });
            };
            if (all(kKept))
                std::cout << " | every file as it was";
            else if (!all(kReplaced))
                for (std::size_t f = 0; f < kFileCount; ++f)
                    std::cout << " | " << kFiles[f] << ' ' << kStateNames[states[f]]
                              << (states[f] == kTorn ? " (" + std::to_string(seen[f].size) + " B)" : "");
            if (leftovers.files > 0)
                std::cout << " | left: " << leftovers.files;
            std::cout << '\n';
            ok = ok && !damaged && leftovers.files == 0;
        }
    }
    for (int withOlder = 0; withOlder < 2; ++withOlder) {
        std::cout << (withOlder ? "beside an older run:" : "into an empty folder:") << '\n';
        tallies[withOlder].Print("  ");
        std::cout << "  runs that left files behind: " << left[withOlder] << " (" << leftFiles[withOlder]
                  << " files)\n  how they ended:";
        for (const auto& [what, n] : outcomes[withOlder])
            std::cout << "  [" << what << "] " << n;
        std::cout << '\n';
    }
    return ok ? 0 : 1;
}

// --- each call of the commit -------------------------------------------------

struct TTracedCall {
    std::string name;
    int ordinal;  // among the main thread's calls of that name: strace counts each thread apart
};

std::vector<TTracedCall> CommitCalls(const fs::path& log)
{
    std::ifstream in(log);
    std::string line, main;
    std::map<std::string, int> seen;
    std::vector<TTracedCall> calls;
    while (std::getline(in, line)) {
        // "PID name(args) = result"; the rest (resumed calls, signals, exit) is skipped.
        std::istringstream words(line);
        std::string pid, rest;
        words >> pid >> std::ws;
        std::getline(words, rest);
        const std::size_t paren = rest.find('(');
        if (paren == std::string::npos || paren == 0 || rest[0] == '<' || rest[0] == '-' || rest[0] == '+')
            continue;
        const std::string name = rest.substr(0, paren);
        if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
            continue;
        if (main.empty())
            main = pid;
        if (pid != main)
            continue;
        const int ordinal = ++seen[name];
        if (calls.empty() && name != "linkat")
            continue;
        if (name == "exit_group")
            break;
        calls.push_back({name, ordinal});
    }
    return calls;
}

int CommitLoop(const TSettings& s, const fs::path& work)
{
    const TStorm older{5, 1000}, storm{10, 3000}, next{2, 10};
    const fs::path errFile = work / "stderr";
    const fs::path folder = work / "run";
    // The reference sets, the older storm's kept to start each run from.
    const fs::path saved = work / "older";
    fs::create_directories(saved);
    fs::create_directories(folder);
    const std::optional<TSet> oldSet = CompleteRun(s.cli, older, saved, errFile);
    const std::optional<TSet> newSet = CompleteRun(s.cli, storm, folder, errFile);
    if (!oldSet || !newSet)
        return 2;
    const auto withOlder = [&] {
        fs::remove_all(folder);
        fs::copy(saved, folder);
    };
    withOlder();
    const fs::path log = work / "trace.log";
    std::vector<std::string> traced{"/usr/bin/strace", "-f", "-qq", "-o", log.string(), "--"};
    for (const std::string& a : StormArgs(s.cli, storm))
        traced.push_back(a);
    if (RunProgram(traced, folder, errFile).status != 0) {
        std::cerr << "the traced run failed (is strace installed?): " << ReadText(errFile);
        return 2;
    }
    const std::vector<TTracedCall> calls = CommitCalls(log);
    std::cout << "commit: " << calls.size() << " system calls from the first link of a temporary to the end, "
              << SignalName(s.signal) << " at each in turn\n"
              << s.cli << "\nfolder: " << work << '\n';
    std::map<std::string, long> byName;
    for (const TTracedCall& c : calls)
        ++byName[c.name];
    std::cout << " ";
    for (const auto& [name, n] : byName)
        std::cout << ' ' << name << ' ' << n;
    std::cout << '\n';

    long kept = 0, replaced = 0, mixed = 0, damaged = 0, leftBehind = 0, wrongEnd = 0;
    for (const TTracedCall& c : calls) {
        withOlder();
        const std::string abbrev = SignalName(s.signal) + 3;
        std::vector<std::string> args{"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + c.name,
                                      "-e", "inject=" + c.name + ":signal=" + abbrev + ":when=" +
                                                std::to_string(c.ordinal), "--"};
        for (const std::string& a : StormArgs(s.cli, storm))
            args.push_back(a);
        const TOutcome o = RunProgram(args, folder, errFile);
        if (o.status != 128 + s.signal)
            ++wrongEnd;
        if (s.signal == SIGKILL) {
            const std::vector<std::string> again{s.cli, "1000", "10", "1", "0.5", std::to_string(next.p),
                                                 std::to_string(next.minutes), "0.4"};
            if (RunProgram(again, folder, errFile).status != 0) {
                std::cerr << "the next run failed: " << ReadText(errFile);
                ++damaged;
                continue;
            }
        }
        const TSet seen = ReadSet(folder);
        bool anyKept = false, anyReplaced = false, anyDamaged = false;
        for (std::size_t f = s.signal == SIGKILL ? 1 : 0; f < kFileCount; ++f) {
            const TFileState st = StateOf(seen[f], (*oldSet)[f], (*newSet)[f]);
            anyKept = anyKept || st == kKept;
            anyReplaced = anyReplaced || st == kReplaced;
            anyDamaged = anyDamaged || st >= kTorn;
        }
        const TLeftovers left = LeftoversIn(folder);
        leftBehind += left.files > 0;
        if (anyDamaged)
            ++damaged;
        else if (anyKept && anyReplaced) {
            ++mixed;
            std::cout << "  mixed after " << c.name << " #" << c.ordinal << '\n';
        } else if (anyReplaced)
            ++replaced;
        else
            ++kept;
        if (left.files > 0) {
            std::cout << "  left after " << c.name << " #" << c.ordinal << ':';
            for (const std::string& n : left.names)
                std::cout << ' ' << n;
            std::cout << '\n';
        }
    }
    std::cout << "  older set whole: " << kept << ", new set whole: " << replaced << ", mixed: " << mixed
              << ", a file damaged: " << damaged << ", runs that left files behind: " << leftBehind
              << ", runs not ended by the signal: " << wrongEnd << '\n';
    return mixed == 0 && damaged == 0 && leftBehind == 0 && wrongEnd == 0 ? 0 : 1;
}

int Usage(const char* argv0)
{
    std::cerr << "usage: " << argv0
              << " kill [--runs N] [--large N] [--lanes N] [--seed N] [--signal KILL|INT|TERM|HUP]\n"
              << "            [--folder DIR] [--cli PROGRAM]\n"
              << "       " << argv0 << " disk [--sizes N] [--folder DIR] [--cli PROGRAM]\n"
              << "       " << argv0 << " commit [--signal KILL|INT|TERM|HUP] [--folder DIR] [--cli PROGRAM]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    TSettings s;
    if (argc < 2 ||
        (std::string(argv[1]) != "kill" && std::string(argv[1]) != "disk" && std::string(argv[1]) != "commit") ||
        argc % 2 != 0)
        return Usage(argv[0]);
    s.mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--runs")
            s.runs = std::stoi(value);
        else if (option == "--large")
            s.large = std::stoi(value);
        else if (option == "--lanes")
            s.lanes = std::stoi(value);
        else if (option == "--sizes")
            s.sizes = std::stoi(value);
        else if (option == "--seed")
            s.seed = std::stoull(value);
        else if (option == "--signal") {
            s.signal = -1;
            for (const int sig : kSignals)
                if (value == SignalName(sig) || value == SignalName(sig) + 3)
                    s.signal = sig;
            if (s.signal < 0)
                return Usage(argv[0]);
        } else if (option == "--folder")
            s.folder = value;
        else if (option == "--cli")
            s.cli = value;
        else
            return Usage(argv[0]);
    }
    if (s.runs < 1 || s.lanes < 1 || s.large < 0 || s.sizes < 1)
        return Usage(argv[0]);
    // The picture is drawn offscreen whatever the caller's display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    fs::path work = s.folder;
    if (work.empty()) {
        std::string pattern = (fs::temp_directory_path() / "chicago-crash-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return 2;
        }
        work = pattern;
    } else {
        fs::remove_all(work);
        fs::create_directories(work);
    }
    work = fs::absolute(work);
    const int rc = s.mode == "kill" ? KillLoop(s, work) : s.mode == "commit" ? CommitLoop(s, work) : DiskSweep(s, work);
    if (s.folder.empty() && rc != 2)
        fs::remove_all(work);
    return rc;
}
