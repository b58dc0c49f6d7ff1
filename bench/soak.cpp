// Soak: several processes run the command line again and again into one
// shared folder, each with exports, and every file the runs leave is checked.
//
//     build/bench/bench_soak [--procs 8] [--runs 200] [--minutes 5000]
//                            [--folder DIR] [--cli PROGRAM]
//
// Process w runs storm k as
//     chicago-storm-cli --smooth --csv s.csv --swmm s.dat 1000 10 1 0.5 P T 0.4
// with P = w + 1 and T = minutes + k, from the shared folder, so that every
// run writes a storm of its own: no two runs leave the same raindata.txt,
// Total_raindata.txt, s.csv or s.dat. Before the soak each process runs its
// storms alone in a folder of its own; what those runs wrote, byte for
// byte, is the reference of every file, so a file in the shared folder is
// complete exactly when it equals some run's reference, and tells which run
// wrote it.
//
// A run holds raindata.txt locked (flock and an open-file-description lock)
// from before it empties the file until its last export is in place, and
// every run takes raindata.txt first. So while a checker holds a shared
// flock on raindata.txt no run is between its first write and its last, and
// the four files must then be one run's complete set. After every run, its
// own process takes that lock, reads the four files and sorts what it sees:
//
//   own       the set of the run just finished (only after a success);
//   replaced  the complete set of another run, which must itself report
//             success, and, after a success, must have reported it after the
//             finished run began: no run that ended earlier may show through;
//   mixed     files of different runs, a file that is no run's complete
//             output, or a file missing after a run succeeded.
//
// Runs that try to start while a checker holds its lock fail with the lock
// message, as they would with any other program reading the file; they are
// counted with the lock failures. At the end the folder must hold the four
// files and nothing else (no temporary of an export), as the complete set
// of a run that succeeded. Every failed run must have said "I/O error 32."
// with status 1. The program exits with status 0 when all of that holds.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/run_support.h"

namespace {

namespace fs = std::filesystem;
using chicago::bench::DigestOf;
using chicago::bench::ForEachProcess;
using chicago::bench::RunProgram;
using chicago::bench::TDigest;
using chicago::bench::TOutcome;

constexpr std::array<const char*, 4> kFiles = {"raindata.txt", "Total_raindata.txt", "s.csv", "s.dat"};
constexpr const char* kLockMessage = "I/O error 32.\n";

struct TSettings {
    int procs = 8;
    int runs = 200;
    int minutes = 5000;
    fs::path folder;
    std::string cli = CHICAGO_CLI_PATH;
};

// A run: the process that ran it and its number there.
struct TRunId {
    int proc = -1;
    int run = -1;
    bool operator==(const TRunId&) const = default;
    bool valid() const { return proc >= 0; }
};

std::vector<std::string> StormArgs(const TSettings& s, int proc, int run)
{
    return {s.cli, "--smooth", "--csv", "s.csv", "--swmm", "s.dat", "1000", "10", "1", "0.5",
            std::to_string(proc + 1), std::to_string(s.minutes + run), "0.4"};
}

using TSetDigest = std::array<TDigest, kFiles.size()>;

// Which run's complete file each content is, for each of the four files.
class TReferences {
public:
    void Add(TRunId id, const TSetDigest& set)
    {
        for (std::size_t f = 0; f < kFiles.size(); ++f)
            if (!owners_[f].emplace(set[f], id).second)
                duplicates_ = true;
    }
    // The run whose complete file this is; none when no run wrote it whole.
    TRunId Owner(std::size_t file, const TDigest& d) const
    {
        const auto it = owners_[file].find(d);
        return it == owners_[file].end() ? TRunId{} : it->second;
    }
    bool duplicates() const { return duplicates_; }

private:
    std::array<std::map<TDigest, TRunId>, kFiles.size()> owners_;
    bool duplicates_ = false;
};

fs::path ReferenceList(const fs::path& work, int proc) { return work / ("reference-" + std::to_string(proc) + ".txt"); }

// Each process runs its storms alone in its own folder and lists what they wrote.
bool MakeReferences(const TSettings& s, const fs::path& work)
{
    return ForEachProcess(s.procs, [&](int proc) {
        const fs::path own = work / ("alone-" + std::to_string(proc));
        fs::create_directories(own);
        std::ofstream list(ReferenceList(work, proc));
        for (int run = 0; run < s.runs; ++run) {
            const TOutcome o = RunProgram(StormArgs(s, proc, run), own, own / "stderr.txt");
            if (o.status != 0) {
                std::cerr << "reference run " << proc << "/" << run << " failed (" << o.status << "): " << o.err;
                return 1;
            }
            list << run;
            for (const char* name : kFiles) {
                const TDigest d = DigestOf(own / name);
                list << ' ' << d.hash << ' ' << d.size;
            }
            list << '\n';
        }
        return list.good() ? 0 : 1;
    });
}

TReferences LoadReferences(const TSettings& s, const fs::path& work)
{
    TReferences refs;
    for (int proc = 0; proc < s.procs; ++proc) {
        std::ifstream list(ReferenceList(work, proc));
        int run = 0;
        while (list >> run) {
            TSetDigest set;
            for (TDigest& d : set) {
                list >> d.hash >> d.size;
                d.present = true;
            }
            refs.Add({proc, run}, set);
        }
    }
    return refs;
}

// The order in which runs reported success: one fixed-width line each,
// appended with a single write.
class TSuccessLog {
public:
    static constexpr std::size_t kLine = 16;

    explicit TSuccessLog(const fs::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644))
    {
    }
    ~TSuccessLog() { ::close(fd_); }

    std::size_t Count() const
    {
        struct stat st {};
        ::fstat(fd_, &st);
        return static_cast<std::size_t>(st.st_size) / kLine;
    }
    void Append(TRunId id) const
    {
        // process and run, each below 10^7 (the options are checked)
        char line[32];
        std::snprintf(line, sizeof line, "%7d %7d\n", id.proc % 10000000, id.run % 10000000);
        if (::write(fd_, line, kLine) != static_cast<ssize_t>(kLine))
            std::perror("success log");
    }
    // Where each run's success stands in the log.
    static std::map<std::pair<int, int>, std::size_t> Read(const fs::path& path)
    {
        std::map<std::pair<int, int>, std::size_t> at;
        std::ifstream in(path);
        int proc = 0, run = 0;
        for (std::size_t i = 0; in >> proc >> run; ++i)
            at[{proc, run}] = i;
        return at;
    }

private:
    int fd_;
};

// What a process saw after one of its runs.
struct TObservation {
    TRunId run;            // the run just finished
    bool succeeded = false;
    std::size_t logBefore = 0;  // successes logged before the run began
    TRunId owner;          // whose complete set the folder held; none when mixed
    std::string detail;    // what was wrong, when mixed
};

// Reads the four files while holding a shared flock on raindata.txt, so no
// run is writing them meanwhile, and names the run whose set they are. A run
// puts its files in place by renaming, so the lock is had on the file that
// the name names once the lock is had: a file replaced while the reader
// waited is opened again.
TObservation Observe(const fs::path& shared, const TReferences& refs)
{
    TObservation o;
    TSetDigest seen;
    for (;;) {
        const int fd = ::open((shared / kFiles[0]).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
        }
        struct stat locked {}, named {};
        if (::fstat(fd, &locked) != 0 || ::stat((shared / kFiles[0]).c_str(), &named) != 0 ||
            locked.st_ino != named.st_ino || locked.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        for (std::size_t f = 0; f < kFiles.size(); ++f)
            seen[f] = DigestOf(shared / kFiles[f]);
        ::flock(fd, LOCK_UN);
        ::close(fd);
        break;
    }
    std::ostringstream detail;
    bool same = true;
    TRunId owner;
    for (std::size_t f = 0; f < kFiles.size(); ++f) {
        const TRunId id = seen[f].present ? refs.Owner(f, seen[f]) : TRunId{};
        detail << ' ' << kFiles[f] << '=';
        if (!seen[f].present)
            detail << "missing";
        else if (!id.valid())
            detail << "incomplete(" << seen[f].size << " bytes)";
        else
            detail << id.proc << '/' << id.run;
        if (!id.valid() || (f > 0 && !(id == owner)))
            same = false;
        if (f == 0)
            owner = id;
    }
    if (same)
        o.owner = owner;
    else
        o.detail = detail.str();
    return o;
}

fs::path ObservationList(const fs::path& work, int proc)
{
    return work / ("observed-" + std::to_string(proc) + ".txt");
}

bool Soak(const TSettings& s, const fs::path& work, const fs::path& shared, const TReferences& refs)
{
    return ForEachProcess(s.procs, [&](int proc) {
        const TSuccessLog log(work / "successes.txt");
        const fs::path errFile = work / ("stderr-" + std::to_string(proc) + ".txt");
        std::ofstream list(ObservationList(work, proc));
        for (int run = 0; run < s.runs; ++run) {
            const std::size_t before = log.Count();
            const TOutcome outcome = RunProgram(StormArgs(s, proc, run), shared, errFile);
            if (outcome.status == 0)
                log.Append({proc, run});
            TObservation o = Observe(shared, refs);
            // status, run, successes before, owner, what was wrong; the
            // error text last, on a line of its own
            list << run << ' ' << outcome.status << ' ' << before << ' ' << o.owner.proc << ' ' << o.owner.run
                 << " |" << o.detail << '\n';
            std::string err = outcome.err;
            std::replace(err.begin(), err.end(), '\n', '\\');
            list << err << '\n';
        }
        return list.good() ? 0 : 1;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    TSettings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--procs")
            s.procs = std::stoi(value);
        else if (option == "--runs")
            s.runs = std::stoi(value);
        else if (option == "--minutes")
            s.minutes = std::stoi(value);
        else if (option == "--folder")
            s.folder = value;
        else if (option == "--cli")
            s.cli = value;
        else {
            std::cerr << "usage: " << argv[0]
                      << " [--procs N] [--runs N] [--minutes T] [--folder DIR] [--cli PROGRAM]\n";
            return 2;
        }
    }
    if ((argc - 1) % 2 != 0 || s.procs < 1 || s.runs < 1 || s.procs >= 10000000 || s.runs >= 10000000 ||
        s.minutes < 10) {
        std::cerr << "every option takes a value: 1 to 9999999 processes and runs, at least 10 minutes\n";
        return 2;
    }
    fs::path work = s.folder;
    if (work.empty()) {
        std::string pattern = (fs::temp_directory_path() / "chicago-soak-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return 2;
        }
        work = pattern;
    } else {
        fs::remove_all(work);
        fs::create_directories(work);
    }
    const fs::path shared = work / "shared";
    fs::create_directories(shared);
    std::cout << "soak: " << s.procs << " processes x " << s.runs << " storms of " << s.minutes << "+k minutes, "
              << s.cli << "\nfolder: " << work << '\n';

    const auto t0 = std::chrono::steady_clock::now();
    if (!MakeReferences(s, work))
        return 2;
    const TReferences refs = LoadReferences(s, work);
    if (refs.duplicates()) {
        std::cerr << "two runs wrote the same file: the storms do not tell the runs apart\n";
        return 2;
    }
    const auto t1 = std::chrono::steady_clock::now();
    if (!Soak(s, work, shared, refs))
        return 2;
    const auto t2 = std::chrono::steady_clock::now();

    // Tally what every process saw.
    const auto logged = TSuccessLog::Read(work / "successes.txt");
    long successes = 0, lockFailures = 0, exportLockFailures = 0, otherFailures = 0;
    long own = 0, replaced = 0, mixed = 0, stale = 0, empty = 0;
    int shown = 0;
    const auto show = [&](const std::string& what) {
        if (shown++ < 10)
            std::cout << "  " << what << '\n';
    };
    for (int proc = 0; proc < s.procs; ++proc) {
        std::ifstream list(ObservationList(work, proc));
        std::string line, err;
        while (std::getline(list, line) && std::getline(list, err)) {
            std::istringstream in(line);
            int run = 0, status = 0, ownerProc = 0, ownerRun = 0;
            std::size_t before = 0;
            in >> run >> status >> before >> ownerProc >> ownerRun;
            std::string detail;
            std::getline(in, detail);
            const std::string who = std::to_string(proc) + "/" + std::to_string(run);
            if (status == 0)
                ++successes;
            else if (status == 1 && err == "I/O error 32.\\")
                ++lockFailures;
            else if (status == 1 && (err == "s.csv: I/O error 32.\\" || err == "s.dat: I/O error 32.\\"))
                ++exportLockFailures;
            else {
                ++otherFailures;
                show("run " + who + " failed with status " + std::to_string(status) + ": " + err);
            }
            // A run that fails leaves the folder as it found it: before the
            // first success, empty.
            std::size_t missing = 0;
            for (std::size_t at = detail.find("=missing"); at != std::string::npos; at = detail.find("=missing", at + 1))
                ++missing;
            const bool allMissing = missing == kFiles.size();
            if (ownerProc < 0 && allMissing && before == 0 && status != 0) {
                ++empty;
                continue;
            }
            if (ownerProc < 0) {
                ++mixed;
                show("after run " + who + " the folder held a mixed or incomplete set:" + detail.substr(2));
                continue;
            }
            const auto at = logged.find({ownerProc, ownerRun});
            const std::string owner = std::to_string(ownerProc) + "/" + std::to_string(ownerRun);
            if (status == 0 && ownerProc == proc && ownerRun == run)
                ++own;
            else if (at == logged.end()) {
                ++stale;
                show("after run " + who + " the folder held the set of " + owner + ", which did not succeed");
            } else if (status == 0 && at->second < before) {
                ++stale;
                show("after run " + who + " the folder held the set of " + owner + ", which ended before it began");
            } else
                ++replaced;
        }
    }

    // The folder at the end: the four files of one successful run, nothing else.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(shared))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected(kFiles.begin(), kFiles.end());
    std::sort(expected.begin(), expected.end());
    const TObservation last = Observe(shared, refs);
    bool finalOk = left == expected && last.owner.valid() && logged.contains({last.owner.proc, last.owner.run});
    std::cout << "final folder: ";
    if (finalOk)
        std::cout << "the complete set of run " << last.owner.proc << '/' << last.owner.run << ", which succeeded\n";
    else {
        std::cout << "WRONG:";
        for (const std::string& name : left)
            std::cout << ' ' << name;
        std::cout << " |" << last.detail << '\n';
    }

    const long total = static_cast<long>(s.procs) * s.runs;
    const auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    std::cout << "runs: " << total << "  succeeded: " << successes << "  lock failures: " << lockFailures
              << " on raindata.txt (I/O error 32.), " << exportLockFailures
              << " on an export (s.csv: I/O error 32.)  other failures: " << otherFailures << '\n'
              << "sets seen after each run: own " << own << ", replaced by a later run " << replaced
              << ", mixed or incomplete " << mixed << ", stale " << stale
              << ", still empty before the first success " << empty << '\n'
              << "lost or mixed: " << (mixed + stale + (finalOk ? 0 : 1)) << '\n'
              << "time: references " << seconds(t0, t1) << " s, soak " << seconds(t1, t2) << " s\n";
    const bool ok = finalOk && otherFailures == 0 && mixed == 0 && stale == 0 &&
                    successes + lockFailures + exportLockFailures + otherFailures == total;
    if (ok && s.folder.empty())
        fs::remove_all(work);
    return ok ? 0 : 1;
}
