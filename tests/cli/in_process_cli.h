// The command line run inside the test, in a fresh scratch folder: its
// status, and what it wrote to standard output and standard error.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "tests/support/test_support.h"

namespace chicago::testing {

class InProcessCli : public ScratchFolder {
protected:
    int Run(const std::vector<std::string>& args, const std::string& sep = ".")
    {
        std::ostringstream out, err;
        const int status = RunCommandLine(args, sep, out, err);
        out_ = out.str();
        err_ = err.str();
        return status;
    }
    // A file of the scratch folder.
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // Every file and folder below the scratch folder, by its relative name,
    // sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            names.push_back(std::filesystem::relative(e.path(), dir).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string out_, err_;
};

}  // namespace chicago::testing
