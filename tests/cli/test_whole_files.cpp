// A run that does not complete leaves every file of the run as it found it:
// full disks at every size, signals, pipes, standard streams.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_app.h"
#include "platform/file_events.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using chicago::testing::ReadAll;
using chicago::testing::RunChild;
using chicago::testing::TChildOptions;

using TFolder = std::map<std::string, std::string>;  // name -> content, hidden files included

TFolder Contents(const fs::path& folder)
{
    TFolder files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = fs::is_regular_file(e.path()) ? ReadAll(e.path()) : "<not a file>";
    return files;
}

const std::vector<std::string> kStorm = {"1000", "10", "1", "0.5", "10", "3000", "0.4"};
const std::vector<std::string> kOlderStorm = {"1000", "10", "1", "0.5", "2", "10", "0.4"};

std::vector<std::string> Args(const fs::path& folder, const std::vector<std::string>& storm)
{
    std::vector<std::string> args{"--dir",  folder.string(), "--smooth", "--csv", (folder / "s.csv").string(),
                                  "--swmm", (folder / "s.dat").string()};
    args.insert(args.end(), storm.begin(), storm.end());
    return args;
}

int RunInProcess(const std::vector<std::string>& args, std::string* err = nullptr)
{
    std::ostringstream out, errors;
    const int status = chicago::RunCommandLine(args, ".", out, errors);
    if (err)
        *err = errors.str();
    return status;
}

class WholeFiles : public chicago::testing::ScratchFolder {};

// On a disk that fills at any point, the run ends with the older run's
// complete set or its own, never a mix and never a cut file.
TEST_F(WholeFiles, EveryFullDiskLeavesTheOlderSetOrTheNewOne)
{
    // The sets the two runs leave on a disk with room enough.
    const fs::path roomy = dir / "roomy";
    fs::create_directory(roomy);
    ASSERT_EQ(RunInProcess(Args(roomy, kOlderStorm)), 0);
    const TFolder older = Contents(roomy);
    ASSERT_EQ(RunInProcess(Args(roomy, kStorm)), 0);
    const TFolder newer = Contents(roomy);

    std::set<std::string> failures;  // the messages seen, with how far the data files came
    int kept = 0, replaced = 0;
    for (std::size_t kib = 16; kib <= 528; kib += 16) {
        const std::string size = std::to_string(kib);
        SCOPED_TRACE(size);
        const fs::path small = dir / size;
        fs::create_directory(small);
        std::string why;
        const auto report = chicago::testing::RunOnSmallFileSystem(
            small, kib * 1024,
            [&]() -> std::string {
                if (RunInProcess(Args(small, kOlderStorm)) != 0)
                    return "no room for the older run";
                int dataFilesDone = 0;
                const auto previous = chicago::SetFileEventHook([&](chicago::TFileEvent e, const std::string& p) {
                    if (e == chicago::TFileEvent::Closed && fs::path(p).filename().string().find("raindata") !=
                                                                 std::string::npos)
                        ++dataFilesDone;
                });
                std::string err;
                const int status = RunInProcess(Args(small, kStorm), &err);
                chicago::SetFileEventHook(previous);
                const TFolder after = Contents(small);
                // The paths in the messages name this folder: compare names only.
                std::string seen = std::to_string(status) + "|" + std::to_string(dataFilesDone) + "|";
                seen += err.substr(err.rfind('/') == std::string::npos ? 0 : err.rfind('/') + 1);
                seen += after == older ? "|older" : after == newer ? "|newer" : "|MIXED";
                return seen;
            },
            &why);
        if (!report)
            GTEST_SKIP() << "no small file system can be made here: " << why;
        if (*report == "no room for the older run")
            continue;
        EXPECT_EQ(report->find("MIXED"), std::string::npos) << *report;
        if (report->rfind("0|", 0) == 0) {
            EXPECT_NE(report->find("|newer"), std::string::npos) << *report;
            ++replaced;
        } else {
            EXPECT_NE(report->find("|older"), std::string::npos) << *report;
            failures.insert(report->substr(0, report->rfind('|')));
            ++kept;
        }
    }
    // The sweep struck inside raindata.txt, inside Total_raindata.txt and
    // inside each export, and reached sizes where the run completes. The
    // data files' last lines go out with the set, after the exports.
    const std::set<std::string> struck{"1|0|Disk full.\n", "1|1|Disk full.\n", "1|0|s.csv: Disk full.\n",
                                       "1|0|s.dat: Disk full.\n"};
    for (const std::string& s : struck)
        EXPECT_EQ(failures.count(s), 1u) << "no size failed as " << s;
    EXPECT_GT(replaced, 0);
    EXPECT_GT(kept, 0);
}

class WholeFilesProgram : public chicago::testing::ScratchFolder {
protected:
    // Runs a shell command line in dir with the program as $CLI.
    chicago::testing::TChildRun Shell(const std::string& script, TChildOptions options = {})
    {
        options.workingDirectory = dir;
        options.environment.emplace_back("CLI", CHICAGO_CLI_PATH);
        options.environment.emplace_back("LC_ALL", "C.UTF-8");
        return RunChild("/bin/sh", {"-c", script}, options);
    }
    void Put(const char* name, const std::string& content) const
    {
        std::ofstream(dir / name, std::ios::binary) << content;
    }
};

// An export to standard output is written through the program's own
// stream: appended to a log, it appends, and the summary goes to standard
// error.
TEST_F(WholeFilesProgram, AnExportToStandardOutputAppendsToALog)
{
    for (const char* name : {"-", "/dev/stdout", "/dev/fd/1"}) {
        SCOPED_TRACE(name);
        Put("log.txt", "earlier line\n");
        std::string script = "\"$CLI\" --csv ";
        script += name;
        script += " 1000 10 1 0.5 10 10 0.4 >> log.txt";
        const auto r = Shell(script);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string log = ReadAll(dir / "log.txt");
        EXPECT_EQ(log.rfind("earlier line\nminute,", 0), 0u) << log.substr(0, 40);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1 + 1 + 11);
        EXPECT_EQ(r.err, "重现期10年，降雨历时10分钟，累计雨量为28.8894毫米.\n");
        EXPECT_EQ(Contents(dir).size(), 2u) << "log.txt and raindata.txt, nothing else";
    }
    // Standard error, appended to as well.
    Put("err.txt", "earlier\n");
    const auto r = Shell("\"$CLI\" --idf-table /dev/stderr 1000 10 1 0.5 10 10 0.4 2>> err.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ReadAll(dir / "err.txt").rfind("earlier\nduration_min,", 0), 0u);
}

// With standard error closed, a message has nowhere to go, and goes
// nowhere: no file the run opens takes standard error's place.
TEST_F(WholeFilesProgram, AClosedStandardErrorWritesIntoNoFile)
{
    Put("s.csv", "old export\r\n");
    Put("raindata.txt", "old data\r\n");
    chmod((dir / "raindata.txt").c_str(), 0444);
    const auto r = Shell("\"$CLI\" --csv s.csv 1000 10 1 0.5 10 10 0.4 2>&-");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadAll(dir / "s.csv"), "old export\r\n");
    EXPECT_EQ(ReadAll(dir / "raindata.txt"), "old data\r\n");
    // Standard output closed: the summary cannot be given, which is a failure.
    chmod((dir / "raindata.txt").c_str(), 0644);
    const auto closed = Shell("\"$CLI\" --csv s.csv 1000 10 1 0.5 10 10 0.4 >&-");
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, "I/O error 9.\n");
    EXPECT_EQ(ReadAll(dir / "s.csv"), "old export\r\n") << "the summary comes before the first rename";
    EXPECT_EQ(ReadAll(dir / "raindata.txt"), "old data\r\n");
}

// Starts the program in folder with its standard error going to a file,
// without waiting for it.
pid_t StartProgram(const fs::path& folder, const std::vector<std::string>& args, bool namedTemporaries = false)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        const int err = open("stderr.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        close(err);
        if (namedTemporaries)
            setenv("CHICAGO_STORM_NAMED_TEMPORARIES", "1", 1);
        std::vector<char*> argv{const_cast<char*>(CHICAGO_CLI_PATH)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(CHICAGO_CLI_PATH, argv.data());
        _exit(127);
    }
    return pid;
}

// A pipe whose reader goes away is a failure of the export that meets it,
// not a silent end by SIGPIPE; the data files stay as they were.
TEST_F(WholeFilesProgram, AFifoWhoseReaderQuitsFailsThatExport)
{
    Put("raindata.txt", "old data\r\n");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // The storm's CSV is far longer than a pipe holds; the reader takes
    // its first bytes and quits.
    const pid_t pid = StartProgram(dir, {"--csv", "fifo", "1000", "10", "1", "0.5", "10", "100000", "0.4"});
    // Until the program opens its end, a read finds no writer and returns 0.
    char first[10];
    ssize_t n = 0;
    while ((n = read(reader, first, sizeof first)) <= 0)
        ASSERT_TRUE(n == 0 || errno == EAGAIN) << std::strerror(errno);
    close(reader);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadAll(dir / "stderr.out"), "fifo: I/O error 109.\n");
    EXPECT_EQ(ReadAll(dir / "raindata.txt"), "old data\r\n");
}

// A signal that ends the run removes its temporaries first, and the
// process still ends as the signal ends it.
TEST_F(WholeFilesProgram, CtrlCAndTerminationLeaveNoTemporary)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Renew();
        Put("raindata.txt", "old data\r\n");
        ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
        const int reader = open((dir / "fifo").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        // The run writes its CSV into the pipe once its data files are
        // complete under their temporary names; the first byte read says
        // it has come that far, and the signal then comes.
        const pid_t pid =
            StartProgram(dir, {"--smooth", "--csv", "fifo", "1000", "10", "1", "0.5", "10", "100000", "0.4"}, true);
        char first;
        EXPECT_EQ(read(reader, &first, 1), 1);
        std::size_t temporaries = 0;
        for (const auto& [name, content] : Contents(dir))
            temporaries += name.find(".tmp-") != std::string::npos;
        EXPECT_EQ(temporaries, 2u);
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        close(reader);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Contents(dir), (TFolder{{"fifo", "<not a file>"}, {"raindata.txt", "old data\r\n"},
                                         {"stderr.out", ""}}));
    }
}

// A picture asked for without a display, or with a platform that cannot
// start, is drawn offscreen.
TEST_F(WholeFilesProgram, APictureNeedsNoDisplay)
{
#ifndef CHICAGO_TEST_PLOT
    GTEST_SKIP() << "no picture writer in this build";
#endif
    TChildOptions options;
    options.environment.emplace_back("DISPLAY", std::nullopt);
    options.environment.emplace_back("WAYLAND_DISPLAY", std::nullopt);
    options.environment.emplace_back("QT_QPA_PLATFORM", "xcb");
    const auto r = Shell("\"$CLI\" --csv s.csv --plot p.png 1000 10 1 0.5 10 120 0.4", options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(dir / "p.png").rfind("\x89PNG", 0), 0u);
    EXPECT_EQ(Contents(dir).size(), 3u);
}

// Limits the run meets before its first byte leave the files as they were.
TEST_F(WholeFilesProgram, ADescriptorLimitLeavesTheFiles)
{
    Put("raindata.txt", "old data\r\n");
    Put("Total_raindata.txt", "old totals\r\n");
    Put("s.csv", "old export\r\n");
    // Each file of a run takes its folder, its old file and its new one.
    for (int limit = 4; limit <= 16; ++limit) {
        SCOPED_TRACE(limit);
        std::string script = "ulimit -n ";
        script += std::to_string(limit);
        script += " && \"$CLI\" --smooth --csv s.csv 1000 10 1 0.5 10 120 0.4";
        const auto r = Shell(script);
        if (r.status == 127)
            continue;  // too few for the program to be loaded at all
        if (r.status == 0)
            break;
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(ReadAll(dir / "raindata.txt"), "old data\r\n");
        EXPECT_EQ(ReadAll(dir / "Total_raindata.txt"), "old totals\r\n");
        EXPECT_EQ(ReadAll(dir / "s.csv"), "old export\r\n");
        EXPECT_EQ(Contents(dir).size(), 3u);
    }
}

}  // namespace
