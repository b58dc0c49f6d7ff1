// The Windows programs against hostile inputs, as tests/cli/test_hostile_inputs.cpp
// runs the Linux ones: a folder, the NUL device or a named pipe as every
// input read whole, TOML nested past the limit, annual maxima outside the
// distributions' domain, and a fault planted in a test build of each
// program. Each run ends within 10 s with status 2 or 1 and one line.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/path_text.h"
#include "tests/support/test_support.h"
#include "tests/support/windows_process.h"

namespace {

namespace fs = std::filesystem;
using chicago::testing::QuotedArgument;
using chicago::testing::ReadPipeInto;

struct TRun {
    DWORD status = 0xFFFFFFFF;
    bool timedOut = false;
    std::string err;
};

// The programs of this build, beside this test's own tests\ folder; the
// planted ones in it.
fs::path Beside(const char* relative)
{
    wchar_t self[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    const fs::path tests = fs::path(std::wstring(self, n)).parent_path();
    return tests.parent_path() / fs::path(relative);
}

// One run, killed after 10 s; a start Wine refuses, or a run that says
// nothing at all (which the programs never do), is tried again.
TRun RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
                const std::string& plantedFault = {})
{
    std::wstring line = QuotedArgument(program.wstring());
    for (const std::string& a : args)
        line += L" " + QuotedArgument(chicago::PathFromUtf8(a).wstring());
    ::SetEnvironmentVariableW(L"CHICAGO_PLANTED_FAULT",
                              plantedFault.empty() ? nullptr : chicago::PathFromUtf8(plantedFault).wstring().c_str());
    TRun r;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE errRead, errWrite;
        ::CreatePipe(&errRead, &errWrite, &inherit, 0);
        ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
        HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                   OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = nul;
        si.hStdOutput = nul;
        si.hStdError = errWrite;
        PROCESS_INFORMATION pi{};
        std::wstring commandLine = line;
        const bool started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                              nullptr, folder.wstring().c_str(), &si, &pi);
        ::CloseHandle(errWrite);
        ::CloseHandle(nul);
        r = TRun{};
        std::thread reader([&] { ReadPipeInto(errRead, r.err); });
        if (!started) {
            reader.join();
            ::Sleep(100 * attempt);
            continue;
        }
        if (::WaitForSingleObject(pi.hProcess, 10000) == WAIT_TIMEOUT) {
            r.timedOut = true;
            ::TerminateProcess(pi.hProcess, 124);
            ::WaitForSingleObject(pi.hProcess, INFINITE);
        }
        reader.join();
        ::GetExitCodeProcess(pi.hProcess, &r.status);
        ::CloseHandle(pi.hProcess);
        ::CloseHandle(pi.hThread);
        if (!r.err.empty() || r.status == 0 || r.timedOut)
            break;
    }
    ::SetEnvironmentVariableW(L"CHICAGO_PLANTED_FAULT", nullptr);
    return r;
}

std::string Repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

struct TCase {
    const char* program;  // relative to the build folder
    std::vector<std::string> args;
    DWORD status;
    std::string firstLine;
    std::string plantedFault = {};
};

const char* kCli = "cli/chicago-storm-cli.exe";
const char* kFit = "fit_cli/chicago-storm-fit.exe";

std::vector<std::string> Storm(std::vector<std::string> more)
{
    std::vector<std::string> args{"1000", "10", "1", "0.5", "10", "10", "0.4"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class HostileInputsOnWindows : public chicago::testing::ScratchFolder {
protected:
    void Check(const std::vector<TCase>& cases)
    {
        for (const TCase& c : cases) {
            std::string command = c.program;
            for (const std::string& a : c.args)
                command += " " + a.substr(0, 60);
            const TRun r = RunProgram(Beside(c.program), c.args, dir, c.plantedFault);
            EXPECT_FALSE(r.timedOut) << command;
            EXPECT_EQ(r.status, c.status) << command << "\n" << r.err;
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine) << command;
        }
    }
};

TEST_F(HostileInputsOnWindows, WhatIsNoRegularFileIsRefusedUnread)
{
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "maxima.csv") << "year,d5,d10,d15,d20\n";
    // A named pipe with its server waiting: each client takes an instance
    // of its own.
    const std::wstring pipeName = L"\\\\.\\pipe\\chicago-hostile-" + std::to_wstring(::GetCurrentProcessId());
    std::vector<HANDLE> pipes;
    for (int k = 0; k < 3; ++k) {
        pipes.push_back(::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                           PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
        ASSERT_NE(pipes.back(), INVALID_HANDLE_VALUE);
    }
    const std::string pipePath = chicago::Utf8FromPath(fs::path(pipeName));
    std::vector<TCase> cases;
    for (const auto& [path, what] : std::vector<std::pair<std::string, std::string>>{
             {"folder", "a folder"}, {"NUL", "a device"}, {pipePath, "a FIFO"}}) {
        cases.push_back({kCli, {"--formula", path, "2", "10", "0.4"}, 2,
                         "chicago-storm-cli: --formula " + path + ": not a regular file (" + what + ")"});
        cases.push_back({kCli, Storm({"--report", "r.pdf", "--report-info", path}), 2,
                         "chicago-storm-cli: --report-info: " + path + ": cannot be read (" + what + ")"});
        cases.push_back({kFit, {path, "--unit", "mm"}, 2, "chicago-storm-fit: '" + path + "' is " + what + ", not a table"});
    }
    // The template's path is looked at before it is opened: a folder is
    // told there, and NUL, which Windows says does not exist, too.
    const std::string sameFrequency[] = {"--csv", "c.csv", "--step", "5", "--pattern", "same-frequency", "--template"};
    for (const auto& [path, problem] : std::vector<std::pair<std::string, std::string>>{
             {"folder", "a folder"}, {"NUL", "no such file"}}) {
        std::vector<std::string> args(std::begin(sameFrequency), std::end(sameFrequency));
        args.push_back(path);
        cases.push_back({kCli, Storm(args), 2, "chicago-storm-cli: --template: " + path + ": cannot be read (" + problem + ")"});
    }
    Check(cases);
    for (const HANDLE pipe : pipes)
        ::CloseHandle(pipe);
}

TEST_F(HostileInputsOnWindows, DeepTomlAndMaximaOutsideTheDomain)
{
    std::ofstream(dir / "deep.toml") << "[" << Repeated("a.", 400000) << "a]\n";
    std::string huge = "year,d5,d10,d15,d20\n";
    for (int y = 0; y < 20; ++y)
        huge += std::to_string(2000 + y) + (y == 3 ? ",1e308" : ",6") + ",9,12,14\n";
    std::ofstream(dir / "huge.csv") << huge;
    Check({
        {kCli, {"--formula", "deep.toml", "2", "10", "0.4"}, 2,
         "chicago-storm-cli: --formula deep.toml:1:65: not a TOML file: nested deeper than 32 levels (brackets, "
         "braces and the dots of keys)"},
        {kFit, {"huge.csv", "--annual-maxima"}, 1,
         "chicago-storm-fit: the d5 maxima are too large for their mean, deviation and skew to be computed"},
    });
}

TEST_F(HostileInputsOnWindows, APlantedFaultEndsEachProgramWithTheLastResort)
{
    std::ofstream(dir / "maxima.csv") << "year,d5,d10,d15,d20\n";
    Check({
        {"tests/chicago-storm-cli-planted.exe", Storm({}), 1,
         "chicago-storm-cli: internal error: a fault planted at cli-run\\nover two lines", "cli-run"},
        {"tests/chicago-storm-fit-planted.exe", {"maxima.csv", "--annual-maxima"}, 1,
         "chicago-storm-fit: internal error: an exception of an unknown kind", "fit-run:other"},
    });
}

}  // namespace
