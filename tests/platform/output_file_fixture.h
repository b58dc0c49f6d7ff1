// What the tests of the file layer on Linux share: a scratch folder to
// write files in, its names, and the code a step fails with.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "platform/errors.h"
#include "tests/support/test_support.h"

namespace chicago::testing {

// The names in a folder, hidden ones included.
inline std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The error code of what raises, 0 if nothing does.
inline int CodeOf(const std::function<void()>& step, std::string* message = nullptr)
{
    try {
        step();
    } catch (const EInOutError& e) {
        if (message)
            *message = e.message();
        return e.code();
    }
    return 0;
}

class OutputFileFixture : public ScratchFolder {
protected:
    std::string Path(const char* name) const { return (dir / name).string(); }
    void Put(const char* name, const std::string& content) const
    {
        std::ofstream(dir / name, std::ios::binary) << content;
    }
};

}  // namespace chicago::testing
