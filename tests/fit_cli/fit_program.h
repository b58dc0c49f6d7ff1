// chicago-storm-fit run in process, in a scratch folder of its own: what
// it prints, its status and the files it leaves.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fit_cli/fit_run.h"

namespace chicago::fit {

namespace fs = std::filesystem;

struct TRun {
    int status = -1;
    std::string out, err;
};

class FitProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        folder_ = fs::temp_directory_path() / ("chicago-fit-" + name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    static void Write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
    static std::string Read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A run of the arguments, with Suzhou's city and authority where they
    // name none (every formula file names its source).
    static TRun Run(std::vector<std::string> arguments)
    {
        if (std::find(arguments.begin(), arguments.end(), "--city") == arguments.end())
            arguments.insert(arguments.end(), {"--city", "苏州市", "--authority", "苏州市气象局"});
        return RunAsGiven(arguments);
    }
    static TRun RunAsGiven(const std::vector<std::string>& arguments)
    {
        TRun run;
        run.status = RunFit(arguments, run.out, run.err, nullptr);
        return run;
    }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder_, previous_;
};

}  // namespace chicago::fit
