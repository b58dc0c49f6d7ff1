// --into-inp killed at 100 points of its run, chosen with a fixed seed among
// the system calls of a whole run (strace's fault injection stops it at
// the n-th call of a kind): the model is then the old one or the new one,
// never a third, and after the next run the folder holds the new model and
// the data file and nothing else.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using chicago::testing::ReadAll;
using chicago::testing::RunChild;
using chicago::testing::TChildOptions;
using chicago::testing::TChildRun;

struct TCall {
    std::string name;
    int ordinal;  // its place among the main thread's calls of that name
};

class ModelKills : public chicago::testing::ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        for (const char* path : {"/usr/bin/strace", "/bin/strace"})
            if (access(path, X_OK) == 0)
                strace_ = path;
        if (strace_.empty())
            GTEST_SKIP() << "no strace on this machine (scripts/setup.sh installs it)";
        old_ = ReadAll(fs::path(CHICAGO_SWMM_MODELS) / "every_section.inp");
    }

    fs::path Fresh(const std::string& name)
    {
        const fs::path f = dir / name;
        fs::remove_all(f);
        fs::create_directories(f);
        std::ofstream(f / "model.inp", std::ios::binary) << old_;
        return f;
    }

    TChildRun Run(const fs::path& folder, std::vector<std::string> strace = {})
    {
        const std::vector<std::string> args = {"--into-inp", "model.inp", "--gage", "RG1", "--set-dates",
                                               "1000", "10", "1", "0.5", "10", "120", "0.4"};
        TChildOptions options;
        options.workingDirectory = folder;
        options.environment = chicago::testing::LocaleEnvironment("C.UTF-8");
        if (strace.empty())
            return RunChild(CHICAGO_CLI_PATH, args, options);
        strace.insert(strace.end(), {"-f", "-qq", "--", CHICAGO_CLI_PATH});
        strace.insert(strace.end(), args.begin(), args.end());
        const char* const asan = std::getenv("ASAN_OPTIONS");
        options.environment.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
        return RunChild(strace_, strace, options);
    }

    // The main thread's calls of a whole run that did something, from its
    // first open of the model on.
    std::vector<TCall> Calls()
    {
        const fs::path f = Fresh("traced");
        const fs::path log = dir / "trace.log";
        const TChildRun r = Run(f, {"-o", log.string(), "-e", "trace=openat,read,write,linkat,renameat,fsync,unlinkat"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::istringstream lines(ReadAll(log));
        const std::regex call(R"(^(\d+) +(\w+)\()");
        std::string main;
        std::map<std::string, int> seen;
        std::vector<TCall> calls;
        bool started = false;
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, call))
                continue;
            if (main.empty())
                main = m[1];
            if (m[1] != main)
                continue;
            const int ordinal = ++seen[m[2]];
            started = started || line.find("model.inp") != std::string::npos;
            if (started && line.find(" = -1 ") == std::string::npos)
                calls.push_back({m[2], ordinal});
        }
        return calls;
    }

    std::string strace_, old_;
};

TEST_F(ModelKills, LeaveTheOldModelOrTheNewOneAndNothingAfterTheNextRun)
{
    const fs::path reference = Fresh("reference");
    ASSERT_EQ(Run(reference).status, 0);
    const std::string newer = ReadAll(reference / "model.inp");
    ASSERT_NE(newer, old_);
    const std::vector<TCall> calls = Calls();
    ASSERT_GT(calls.size(), 20u);

    std::mt19937 random(38);
    std::map<std::string, int> outcomes;
    for (int k = 0; k < 100; ++k) {
        const TCall& c = calls[std::uniform_int_distribution<std::size_t>(0, calls.size() - 1)(random)];
        SCOPED_TRACE(c.name + " #" + std::to_string(c.ordinal));
        const fs::path f = Fresh("killed");
        const TChildRun r = Run(f, {"-o", "/dev/null", "-e", "trace=" + c.name, "-e",
                                    "inject=" + c.name + ":signal=KILL:when=" + std::to_string(c.ordinal)});
        ASSERT_EQ(r.signal, SIGKILL) << r.status << " " << r.err;
        const std::string now = ReadAll(f / "model.inp");
        EXPECT_TRUE(now == old_ || now == newer) << "a third model, " << now.size() << " bytes";
        ++outcomes[now == old_ ? "old" : now == newer ? "new" : "third"];

        const TChildRun next = Run(f);
        EXPECT_EQ(next.status, 0) << next.err;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(f))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"model.inp", "raindata.txt"}));
        EXPECT_EQ(ReadAll(f / "model.inp"), newer);
    }
    EXPECT_GT(outcomes["old"], 0);
    EXPECT_GT(outcomes["new"], 0);
    std::cout << "killed 100 times: " << outcomes["old"] << " old, " << outcomes["new"] << " new models\n";
}

}  // namespace
