// A run stopped at each system call of its commit, one after another: killed
// (SIGKILL), then looked at by the next run that takes the folder's lock; or
// sent SIGTERM, SIGINT or SIGHUP there. Every folder then holds the older
// run's complete set or the new one, and nothing else. strace's fault
// injection stops the run: a trace of a whole run names the commit's calls
// (from its first link of a temporary to its end) and their places among
// the calls of their kind, and each run after that is stopped at one.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/output_file.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using chicago::testing::ReadAll;
using chicago::testing::RunChild;
using chicago::testing::TChildOptions;
using chicago::testing::TChildRun;

// Path under the run's folder -> content; hidden files included.
using TFiles = std::map<std::string, std::string>;

const std::vector<std::string> kOlderStorm = {"1000", "10", "1", "0.5", "2", "60", "0.4"};
const std::vector<std::string> kStorm = {"1000", "10", "1", "0.5", "10", "120", "0.4"};

struct TSet {
    const char* name;
    std::vector<std::string> options;  // the data files go to w, the exports to x
    std::size_t files;
};

void PrintTo(const TSet& set, std::ostream* out) { *out << set.name; }

std::vector<TSet> Sets()
{
    std::vector<TSet> sets{{"TwoFiles", {"--dir", "w", "--smooth"}, 2}};
    std::vector<std::string> six{"--dir", "w", "--smooth", "--csv", "x/s.csv", "--swmm", "x/s.dat", "--idf-table",
                                 "x/idf.csv"};
#ifdef CHICAGO_TEST_PLOT
    six.insert(six.end(), {"--plot", "x/plot.png"});
    sets.push_back({"SixFilesInTwoFolders", six, 6});
#else
    sets.push_back({"FiveFilesInTwoFolders", six, 5});
#endif
    return sets;
}

std::string Strace()
{
    for (const char* path : {"/usr/bin/strace", "/bin/strace"})
        if (access(path, X_OK) == 0)
            return path;
    return {};
}

// A system call of the commit: its name and its place among the main
// thread's calls of that name (strace counts each thread on its own).
struct TCall {
    std::string name;
    int ordinal;
};

std::string Describe(const TCall& c) { return c.name + " #" + std::to_string(c.ordinal); }

class Commit : public chicago::testing::ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        strace_ = Strace();
        if (strace_.empty())
            GTEST_SKIP() << "no strace on this machine (scripts/setup.sh installs it)";
    }

    // A fresh folder with w and x in it.
    fs::path Folder(const std::string& name)
    {
        const fs::path f = dir / name;
        fs::remove_all(f);
        fs::create_directories(f / "w");
        fs::create_directories(f / "x");
        return f;
    }

    static TFiles Contents(const fs::path& folder)
    {
        TFiles files;
        for (const char* sub : {"w", "x"})
            for (const auto& e : fs::directory_iterator(folder / sub))
                files[std::string(sub) + "/" + e.path().filename().string()] =
                    fs::is_regular_file(e.path()) ? ReadAll(e.path()) : "<not a file>";
        return files;
    }

    static void Restore(const fs::path& folder, const TFiles& files)
    {
        for (const auto& [name, content] : files)
            std::ofstream(folder / name, std::ios::binary) << content;
    }

    TChildRun Run(const fs::path& folder, const TSet& set, const std::vector<std::string>& storm,
                  std::vector<std::string> strace = {})
    {
        std::vector<std::string> args = set.options;
        args.insert(args.end(), storm.begin(), storm.end());
        TChildOptions options;
        options.workingDirectory = folder;
        options.environment = chicago::testing::LocaleEnvironment("C.UTF-8");
        if (strace.empty())
            return RunChild(CHICAGO_CLI_PATH, args, options);
        strace.insert(strace.end(), {"-f", "-qq", "--", CHICAGO_CLI_PATH});
        strace.insert(strace.end(), args.begin(), args.end());
        // A sanitizer build's leak checker cannot run under ptrace: it would
        // end the traced program with a failure of its own.
        const char* const asan = std::getenv("ASAN_OPTIONS");
        options.environment.emplace_back("ASAN_OPTIONS",
                                         std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
        return RunChild(strace_, strace, options);
    }

    // The complete set a run of storm leaves in an empty folder.
    TFiles Reference(const TSet& set, const std::vector<std::string>& storm, const std::string& name)
    {
        const fs::path f = Folder(name);
        const TChildRun r = Run(f, set, storm);
        EXPECT_EQ(r.status, 0) << r.err;
        const TFiles files = Contents(f);
        EXPECT_EQ(files.size(), set.files);
        return files;
    }

    // The calls of the run's commit, from a trace of the run into a folder
    // that holds the older set.
    std::vector<TCall> CommitCalls(const TSet& set, const TFiles& older)
    {
        const fs::path f = Folder("traced");
        Restore(f, older);
        const fs::path log = dir / "trace.log";
        const TChildRun r =
            Run(f, set, kStorm, {"-o", log.string(), "-e", "trace=linkat,renameat,openat,write,fsync,unlinkat"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::istringstream lines(ReadAll(log));
        const std::regex call(R"(^(\d+) +(\w+)\()");
        std::string line, main;
        std::map<std::string, int> seen;
        std::vector<TCall> calls;
        while (std::getline(lines, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, call))
                continue;
            if (main.empty())
                main = m[1];
            if (m[1] != main)
                continue;
            const std::string name = m[2];
            const int ordinal = ++seen[name];
            // A link the kernel refuses by descriptor is made again through
            // /proc: only the calls that did something are the commit's.
            if (line.find(" = -1 ") != std::string::npos)
                continue;
            if (calls.empty() && name != "linkat")
                continue;
            calls.push_back({name, ordinal});
        }
        return calls;
    }

    std::string strace_;
};

// Whether a folder holds one run's complete set: which one, for the message.
std::string Which(const TFiles& now, const TFiles& older, const TFiles& newer)
{
    if (now == older)
        return "older";
    if (now == newer)
        return "newer";
    std::string names;
    for (const auto& [name, content] : now)
        names += " " + name + (older.count(name) && older.at(name) == content   ? "(older)"
                               : newer.count(name) && newer.at(name) == content ? "(newer)"
                                                                                : "(neither)");
    return "mixed:" + names;
}

class CommitStopped : public Commit, public ::testing::WithParamInterface<std::tuple<TSet, int>> {};

TEST_P(CommitStopped, LeavesTheOlderSetOrTheNewOneWhole)
{
    const auto& [set, signal] = GetParam();
    const TFiles older = Reference(set, kOlderStorm, "older");
    const TFiles newer = Reference(set, kStorm, "newer");
    const std::vector<TCall> calls = CommitCalls(set, older);
    // A link and a rename for each file, and for a set of several files
    // its record's creation, write, sync and removal in each folder.
    std::map<std::string, int> kinds;
    for (const TCall& c : calls)
        ++kinds[c.name];
    ASSERT_EQ(kinds["linkat"], static_cast<int>(set.files));
    ASSERT_EQ(kinds["renameat"], static_cast<int>(set.files));
    const int folders = set.files > 2 ? 2 : 1;
    ASSERT_GE(kinds["unlinkat"], folders);
    ASSERT_GE(kinds["fsync"], 2 * folders);

    std::map<std::string, int> outcomes;
    for (const TCall& c : calls) {
        SCOPED_TRACE(Describe(c));
        const fs::path f = Folder("stopped");
        Restore(f, older);
        const std::string when = c.name + ":signal=" + sigabbrev_np(signal) + ":when=" + std::to_string(c.ordinal);
        const TChildRun r = Run(f, set, kStorm, {"-o", "/dev/null", "-e", "trace=" + c.name, "-e", "inject=" + when});
        // strace ends as its program did.
        ASSERT_EQ(r.signal, signal) << r.status << " " << r.err;
        if (signal == SIGKILL) {
            // The next run that holds the folders finds what was left.
            chicago::TFileSet next;
            next.LockFolder((f / "w" / "raindata.txt").string());
            next.LockFolder((f / "x" / "s.csv").string());
        }
        const std::string which = Which(Contents(f), older, newer);
        ++outcomes[which];
        EXPECT_TRUE(which == "older" || which == "newer") << which;
    }
    // Stopped before the first rename, the older set; after it, the new one.
    EXPECT_GT(outcomes["older"], 0);
    EXPECT_GT(outcomes["newer"], 0);

    // And a run after all that completes as any run does.
    const fs::path f = Folder("stopped");
    Restore(f, older);
    const TChildRun r = Run(f, set, kStorm);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Contents(f), newer);
}

INSTANTIATE_TEST_SUITE_P(EachCall, CommitStopped,
                         ::testing::Combine(::testing::ValuesIn(Sets()),
                                            ::testing::Values(SIGKILL, SIGTERM, SIGINT, SIGHUP)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    sigabbrev_np(std::get<1>(info.param));
                         });

// A batch (--return-periods) writes every period's files and syncs them
// before its first rename, each period's set under its own record: a run
// killed at any of its renames leaves each period's folder whole once the
// next run has looked, and since every record is written before the first
// rename, every period new.
TEST_F(Commit, ABatchPutsEachPeriodInPlaceWhole)
{
    const std::vector<std::string> periods{"P1", "P2", "P3"};
    const auto run = [&](const fs::path& f, const std::string& t, std::vector<std::string> strace = {}) {
        const TSet batch{"batch", {"--dir", "w", "--smooth", "--return-periods", "1,2,3"}, 6};
        return Run(f, batch, {"1000", "10", "1", "0.5", t, "0.4"}, std::move(strace));
    };
    const auto contents = [&](const fs::path& f, const std::string& period) {
        TFiles files;
        for (const auto& e : fs::directory_iterator(f / "w" / period))
            files[e.path().filename().string()] = ReadAll(e.path());
        return files;
    };
    std::map<std::string, TFiles> older, newer;
    const fs::path o = Folder("older"), n = Folder("newer");
    ASSERT_EQ(run(o, "60").status, 0);
    ASSERT_EQ(run(n, "120").status, 0);
    for (const std::string& p : periods) {
        older[p] = contents(o, p);
        newer[p] = contents(n, p);
    }

    // The order of the main thread's calls: every link, one sync of the
    // file system, the renames, one sync more; no file synced on its own.
    // (The files are written out on another thread meanwhile.)
    const fs::path f = Folder("traced");
    fs::copy(o / "w", f / "w", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path log = dir / "trace.log";
    ASSERT_EQ(run(f, "120", {"-o", log.string(), "-e", "trace=linkat,renameat,syncfs,fsync"}).status, 0);
    std::string order, main;
    std::istringstream lines(ReadAll(log));
    for (std::string line; std::getline(lines, line);) {
        const std::string pid = line.substr(0, line.find(' '));
        if (main.empty())
            main = pid;
        if (pid != main || line.find(" = -1 ") != std::string::npos)
            continue;
        for (const char* name : {"linkat", "renameat", "syncfs", "fsync"})
            if (line.find(std::string(" ") + name + "(") != std::string::npos) {
                order += order.empty() ? name : std::string(" ") + name;
                break;
            }
    }
    const std::string six = "linkat linkat linkat linkat linkat linkat";
    EXPECT_EQ(order.substr(0, six.size() + 7), six + " syncfs") << order;
    EXPECT_EQ(order.find("fsync"), std::string::npos) << order;
    EXPECT_EQ(order.substr(six.size() + 7), " renameat renameat renameat renameat renameat renameat syncfs") << order;

    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("renameat #" + std::to_string(k));
        const fs::path g = Folder("stopped");
        fs::copy(o / "w", g / "w", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const TChildRun r = run(g, "120", {"-o", "/dev/null", "-e", "trace=renameat", "-e",
                                           "inject=renameat:signal=KILL:when=" + std::to_string(k)});
        ASSERT_EQ(r.signal, SIGKILL);
        int replaced = 0;
        for (const std::string& p : periods) {
            chicago::TFileSet next;
            next.LockFolder((g / "w" / p / "raindata.txt").string());
            const TFiles now = contents(g, p);
            EXPECT_TRUE(now == older[p] || now == newer[p]) << p;
            replaced += now == newer[p];
        }
        // Every period's record was written before the first rename: the
        // next run completes them all.
        EXPECT_EQ(replaced, 3);
    }
}

// Where the kernel does not let a process link its unnamed file by its
// descriptor (before Linux 6.10, unprivileged), the link goes through /proc:
// the run completes as any other, with nothing left behind.
TEST_F(Commit, ALinkRefusedByDescriptorIsMadeThroughProc)
{
    const TSet set = Sets()[1];
    const TFiles older = Reference(set, kOlderStorm, "older");
    const TFiles newer = Reference(set, kStorm, "newer");
    for (const char* refusal : {"ENOENT", "EPERM"}) {
        SCOPED_TRACE(refusal);
        const fs::path f = Folder("refused");
        Restore(f, older);
        const TChildRun r = Run(f, set, kStorm,
                                {"-o", "/dev/null", "-e", "trace=linkat", "-e",
                                 std::string("inject=linkat:error=") + refusal + ":when=1"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Contents(f), newer);
    }
}

// A summary that cannot be written fails the run before anything is put in
// place: a full disk, a closed standard output, a pipe nobody reads.
TEST_F(Commit, ASummaryThatCannotBeWrittenLeavesEveryFile)
{
    const TSet set = Sets()[1];
    const TFiles older = Reference(set, kOlderStorm, "older");
    struct Case {
        const char* redirect;
        const char* message;
    };
    const Case cases[] = {
        {">/dev/full", "Disk full.\n"},
        {">&-", "I/O error 9.\n"},
        // A pipe whose reader has gone before the program starts.
        {"| true", "I/O error 109.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirect);
        const fs::path f = Folder("summary");
        Restore(f, older);
        std::string line = "\"$CLI\"";
        for (const std::string& a : set.options)
            line += " " + a;
        for (const std::string& a : kStorm)
            line += " " + a;
        // A pipe's writing end whose only reader is closed before the
        // program starts.
        if (std::string(c.redirect) == "| true")
            line = "mkfifo p && exec 4<>p 5>p 4<&- && " + line + " >&5 5>&- 2>err; echo $? >status";
        else
            line += std::string(" ") + c.redirect + " 2>err; echo $? >status";
        TChildOptions options;
        options.workingDirectory = f;
        options.environment = chicago::testing::LocaleEnvironment("C.UTF-8");
        options.environment.emplace_back("CLI", CHICAGO_CLI_PATH);
        const TChildRun r = RunChild("/bin/sh", {"-c", line}, options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadAll(f / "status"), "1\n");
        EXPECT_EQ(ReadAll(f / "err"), c.message);
        TFiles now = Contents(f);
        EXPECT_EQ(now, older);
    }
}

}  // namespace
