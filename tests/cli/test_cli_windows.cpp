// The Windows program, run as a user runs it: its own process, its
// arguments as UTF-16, its standard output a file or a pipe. What it writes
// is held to what the same run writes in this process, byte for byte.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_app.h"
#include "platform/file_events.h"
#include "platform/native_file.h"
#include "platform/path_text.h"
#include "tests/cli/bad_arguments.h"
#include "tests/support/test_support.h"
#include "tests/support/windows_process.h"

namespace {

namespace fs = std::filesystem;
using chicago::testing::QuotedArgument;
using chicago::testing::ReadPipeInto;
using chicago::testing::ReadAll;

struct TResult {
    DWORD status = 0xFFFFFFFF;
    std::string out, err;
};

// The program of this build: cli\chicago-storm-cli.exe beside this test's
// own tests\ folder.
std::wstring ProgramPath()
{
    wchar_t self[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    return (fs::path(std::wstring(self, n)).parent_path().parent_path() / "cli" /
            "chicago-storm-cli.exe")
        .wstring();
}

std::wstring Wide(const std::string& utf8) { return chicago::PathFromUtf8(utf8).wstring(); }

enum class TStdout { Pipe, ClosedPipe };

// Every file below folder, by its relative name, with its bytes.
std::vector<std::pair<std::string, std::string>> Files(const fs::path& folder);

// One start of the program; false when it could not be started (Wine
// refuses now and then, error 1359 and the like), with the error.
bool StartOnce(const std::vector<std::string>& args, const fs::path& folder, TStdout stdoutKind, TResult& r,
               DWORD& startError)
{
    std::wstring line = QuotedArgument(ProgramPath());
    for (const std::string& a : args)
        line += L" " + QuotedArgument(Wide(a));

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    ::CreatePipe(&outRead, &outWrite, &inherit, 0);
    ::CreatePipe(&errRead, &errWrite, &inherit, 0);
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    if (stdoutKind == TStdout::ClosedPipe) {
        ::CloseHandle(outRead);
        outRead = nullptr;
    }
    HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                               nullptr);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi{};
    r = TResult{};
    const bool started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                          folder.wstring().c_str(), &si, &pi);
    startError = ::GetLastError();
    ::CloseHandle(outWrite);
    ::CloseHandle(errWrite);
    ::CloseHandle(nul);
    std::thread outReader;
    if (outRead != nullptr)
        outReader = std::thread([&] { ReadPipeInto(outRead, r.out); });
    ReadPipeInto(errRead, r.err);
    if (outReader.joinable())
        outReader.join();
    if (!started)
        return false;
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    ::GetExitCodeProcess(pi.hProcess, &r.status);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    return true;
}

// Runs the program in folder; the arguments are UTF-8. Wine's own failures
// are told from the program's and tried again, each retry logged on
// standard error: a start that fails before the program runs (up to five
// times), and once a run that ends having said nothing and changed no
// file, which the program never does (every status it ends with comes
// with a line on one of its streams).
TResult RunProgram(const std::vector<std::string>& args, const fs::path& folder, TStdout stdoutKind = TStdout::Pipe)
{
    TResult r;
    bool rerun = false;
    for (int attempt = 1;; ++attempt) {
        const auto before = Files(folder);
        DWORD startError = 0;
        if (!StartOnce(args, folder, stdoutKind, r, startError)) {
            if (attempt < 5) {
                std::fprintf(stderr, "[wine] the program did not start (error %lu); starting it again\n",
                             static_cast<unsigned long>(startError));
                ::Sleep(100 * attempt);
                continue;
            }
            ADD_FAILURE() << "cannot start the program: error " << startError << " (" << attempt << " tries)";
            return r;
        }
        if (r.out.empty() && r.err.empty() && !rerun && Files(folder) == before) {
            std::fprintf(stderr, "[wine] the program ended with status %lu, said nothing and changed nothing; "
                                 "running it again\n",
                         static_cast<unsigned long>(r.status));
            rerun = true;
            continue;
        }
        return r;
    }
}

// The same command line run in this process, into its own folder.
TResult RunHere(const std::vector<std::string>& args, const std::string& separator = ".")
{
    std::ostringstream out, err;
    TResult r;
    r.status = static_cast<DWORD>(chicago::RunCommandLine(args, separator, out, err));
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::string U8(const fs::path& p) { return chicago::Utf8FromPath(p); }

std::vector<std::pair<std::string, std::string>> Files(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    if (!fs::is_directory(folder))
        return files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files.emplace_back(U8(fs::relative(e.path(), folder)), ReadAll(e.path()));
    std::sort(files.begin(), files.end());
    return files;
}

class WindowsProgram : public chicago::testing::ScratchFolder {
protected:
    void TearDown() override
    {
        chicago::native::SetDiskSpaceForTests(-1);
        ScratchFolder::TearDown();
    }
    void Put(const fs::path& p, const std::string& content) const { std::ofstream(p, std::ios::binary) << content; }
};

// The program writes the files and the summary the layers write in this
// process: the same bytes, CR LF lines in the files, the summary as UTF-8
// with a bare LF.
TEST_F(WindowsProgram, WritesWhatTheLayersWrite)
{
    const std::vector<std::vector<std::string>> runs = {
        {"1000", "10", "1", "0.5", "10", "10", "0.4"},
        {"--smooth", "2001", "8", "0.81", "0.71", "5", "1440", "0.375"},
        {"--csv", "s.csv", "--swmm", "s.dat", "1000", "10", "1", "0.5", "10", "120", "0.4"},
        {"--smooth", "--swmm", "s.dat", "--swmm-inline", "--swmm-name", "R", "167", "1", "0", "1", "10", "4", "0.5"},
        {"--return-periods", "2,5,10", "--csv", "s.csv", "1000", "10", "1", "0.5", "60", "0.4"},
        {"--return-periods", "2 ,5.,2.50", "1000", "10", "1", "0.5", "60", "0.4"},
        {"1e308", "1", "0", "0", "1", "400", "0.5"},  // fails part-way: the part written agrees too
    };
    for (const std::vector<std::string>& args : runs) {
        std::string shown;
        for (const std::string& a : args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        Renew();
        fs::create_directory(dir / "exe");
        fs::create_directory(dir / "here");
        const TResult program = RunProgram(args, dir / "exe");

        std::vector<std::string> here = {"--dir", U8(dir / "here")};
        for (std::size_t i = 0; i < args.size(); ++i) {
            const bool exportName = i > 0 && (args[i - 1] == "--csv" || args[i - 1] == "--swmm");
            const bool periods = std::find(args.begin(), args.end(), "--return-periods") != args.end();
            here.push_back(exportName && !periods ? U8(dir / "here" / args[i]) : args[i]);
        }
        const TResult local = RunHere(here);
        EXPECT_EQ(program.status, local.status);
        EXPECT_EQ(program.out, local.out);
        EXPECT_EQ(program.err, local.err);
        EXPECT_EQ(Files(dir / "exe"), Files(dir / "here"));
        EXPECT_EQ(program.out.find('\r'), std::string::npos);
    }
}

// Each mistake, those of names Windows compares or keeps in its own way
// among them, is a usage error before anything is written, as on Linux.
TEST_F(WindowsProgram, EveryMistakeIsAUsageErrorBeforeAnythingIsWritten)
{
    chicago::testing::MakeArgumentFolder(dir);
    const auto before = chicago::testing::FolderContents(dir);
    const std::string folder = U8(dir);
    for (const chicago::testing::TBadArguments& c : chicago::testing::BadArguments()) {
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(chicago::testing::WithFolder(a, folder));
        SCOPED_TRACE(::testing::PrintToString(args));
        const TResult r = RunProgram(args, dir);
        EXPECT_EQ(r.status, 2u);
        EXPECT_EQ(r.err, "chicago-storm-cli: " + chicago::testing::WithFolder(c.problem, folder) +
                             "\nTry 'chicago-storm-cli --help' for more information.\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(chicago::testing::FolderContents(dir), before);
    }
}

TEST_F(WindowsProgram, TheSummaryIsUtf8WithABareLineFeed)
{
    const TResult r = RunProgram({"1000", "10", "1", "0.5", "10", "10", "0.4"}, dir);
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.out, "重现期10年，降雨历时10分钟，累计雨量为28.8894毫米.\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(WindowsProgram, AChineseFolderAndArguments)
{
    const fs::path folder = dir / u8"暴雨";
    fs::create_directory(folder);
    const TResult r = RunProgram({"--dir", "暴雨", "--csv", "暴雨/雨型.csv", "1000", "10", "1", "0.5", "10", "10",
                                  "0.4"},
                                 dir);
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(fs::file_size(folder / "raindata.txt"), 88u);
    EXPECT_TRUE(fs::is_regular_file(folder / u8"雨型.csv"));
    // A parameter text that is no number shows as typed.
    const TResult bad = RunProgram({"1000", "10", "1", "0.5", "十", "10", "0.4"}, dir);
    EXPECT_EQ(bad.status, 1u);
    EXPECT_EQ(bad.err, "'十' is not a valid floating point value.\n");
}

TEST_F(WindowsProgram, FileFaults)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;  // given the data file
        bool hold;
        const char* err;
    };
    const Case cases[] = {
        {"held by another program", [this](const fs::path& p) { Put(p, "theirs\r\n"); }, true, "I/O error 32.\n"},
        {"the read-only attribute",
         [this](const fs::path& p) {
             Put(p, "theirs\r\n");
             chicago::testing::MakeReadOnly(p);
         },
         false, "File access denied.\n"},
        {"a folder named raindata.txt", [](const fs::path& p) { fs::create_directory(p); }, false,
         "File access denied.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        const fs::path data = dir / "raindata.txt";
        c.prepare(data);
        std::optional<chicago::testing::LockHolder> other;
        if (c.hold)
            other.emplace(data);
        const TResult r = RunProgram({"--csv", "s.csv", "1000", "10", "1", "0.5", "10", "10", "0.4"}, dir);
        EXPECT_EQ(r.status, 1u);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        other.reset();
        if (fs::is_regular_file(data)) {
            EXPECT_EQ(ReadAll(data), "theirs\r\n");
        }
        EXPECT_FALSE(fs::exists(dir / "s.csv"));
    }
}

// A reader that lets others write, but not delete, the export: the replace
// would fail, so the run stops when it reserves the export, before the data
// files.
TEST_F(WindowsProgram, AnExportReadBySomeoneWhoSharesNoDeleteStopsTheRunFirst)
{
    Put(dir / "raindata.txt", "theirs\r\n");
    Put(dir / "s.csv", "read\r\n");
    const HANDLE reader = ::CreateFileW((dir / "s.csv").wstring().c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const TResult r = RunProgram({"--csv", "s.csv", "1000", "10", "1", "0.5", "10", "10", "0.4"}, dir);
    ::CloseHandle(reader);
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, "s.csv: I/O error 32.\n");
    EXPECT_EQ(ReadAll(dir / "raindata.txt"), "theirs\r\n");
    EXPECT_EQ(ReadAll(dir / "s.csv"), "read\r\n");
    EXPECT_EQ(Files(dir).size(), 2u);
}

// Another program that opens an export after its reservation, as a second
// run does, makes its replacement fail: the file is held, 32, as Linux
// says, not "File access denied".
TEST_F(WindowsProgram, AnExportTakenBeforeItsReplaceIsHeld)
{
    const std::string csv = U8(dir / "s.csv");
    Put(dir / "s.csv", "old\r\n");
    HANDLE other = INVALID_HANDLE_VALUE;
    const auto previous = chicago::SetFileEventHook([&](chicago::TFileEvent event, const std::string& path) {
        if (event == chicago::TFileEvent::Committing && path == csv && other == INVALID_HANDLE_VALUE)
            other = ::CreateFileW(Wide(csv).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    });
    const TResult r = RunHere({"--dir", U8(dir), "--csv", csv, "1000", "10", "1", "0.5", "10", "10", "0.4"});
    chicago::SetFileEventHook(previous);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    ::CloseHandle(other);
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, csv + ": I/O error 32.\n");
    EXPECT_EQ(ReadAll(dir / "s.csv"), "old\r\n");
}

TEST_F(WindowsProgram, AClosedPipeIsABrokenPipe)
{
    const TResult r = RunProgram({"1000", "10", "1", "0.5", "10", "10", "0.4"}, dir, TStdout::ClosedPipe);
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, "I/O error 109.\n");
}

// Started by a script without a console window and without arguments, the
// program does not wait for an Enter nobody can press: the usage error at
// once, as on Linux. (Double-clicked, with a console window of its own, it
// shows the help and waits: tests/windows/window_walk.sh.)
TEST_F(WindowsProgram, WithoutArgumentsOrConsoleWindowItIsAUsageError)
{
    const TResult r = RunProgram({}, dir);
    EXPECT_EQ(r.status, 2u);
    EXPECT_EQ(r.err, "chicago-storm-cli: expected 7 parameters (A b c n P T r), got 0\n"
                     "Try 'chicago-storm-cli --help' for more information.\n");
    EXPECT_EQ(r.out, "");
}

// The picture through the program's own static Qt, on the offscreen
// platform it carries: each format by its ending, at the size asked for,
// into a folder named in Chinese; the data file as without it.
TEST_F(WindowsProgram, DrawsThePictureInEachFormat)
{
    const TResult plain = RunProgram({"1000", "10", "1", "0.5", "10", "10", "0.4"}, dir);
    ASSERT_EQ(plain.status, 0u) << plain.err;
    const std::string data = ReadAll(dir / "raindata.txt");
    fs::create_directory(dir / u8"图");
    struct {
        const char8_t* name;
        std::string start;
    } const cases[] = {
        {u8"图/storm.png", std::string("\x89PNG\r\n\x1a\n", 8)},
        {u8"图/storm.SVG", "<?xml"},
        {u8"图/storm.pdf", "%PDF-"},
    };
    for (const auto& c : cases) {
        const std::string name(reinterpret_cast<const char*>(c.name));
        const TResult r =
            RunProgram({"--plot", name, "--plot-size", "320x200", "1000", "10", "1", "0.5", "10", "10", "0.4"}, dir);
        ASSERT_EQ(r.status, 0u) << name << ": " << r.err;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_EQ(r.out, plain.out) << name;
        const std::string picture = ReadAll(dir / fs::path(c.name));
        EXPECT_EQ(picture.substr(0, c.start.size()), c.start) << name;
        EXPECT_EQ(ReadAll(dir / "raindata.txt"), data) << name;
    }
    // The PNG's header: 320 x 200.
    const std::string png = ReadAll(dir / u8"图" / "storm.png");
    ASSERT_GE(png.size(), 24u);
    const auto be32 = [&](std::size_t at) {
        unsigned value = 0;
        for (std::size_t i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[i]);
        return value;
    };
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 200u);
    const TResult help = RunProgram({"--help"}, dir);
    EXPECT_EQ(help.status, 0u);
    EXPECT_NE(help.out.find("--plot-size"), std::string::npos) << help.out;
}

// Windows' full disk, 112, through the file layer's hook: at the data
// file, and at an export, which then leaves nothing behind.
TEST_F(WindowsProgram, AFullDisk)
{
    const std::string d = U8(dir);
    chicago::native::SetDiskSpaceForTests(0);
    TResult r = RunHere({"--dir", d, "1000", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, "I/O error 112.\n");

    Renew();
    chicago::native::SetDiskSpaceForTests(88);  // raindata.txt, and no byte more
    const std::string csv = U8(dir / "s.csv");
    r = RunHere({"--dir", U8(dir), "--csv", csv, "1000", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, csv + ": I/O error 112.\n");
    // The run's files are put in place together or not at all.
    EXPECT_EQ(Files(dir).size(), 0u);
}

}  // namespace
