// A long storm with every text export, run under one CPU (as under
// `taskset -c 0`) and under every CPU the process may use: the same files,
// and no thread started under one CPU.
#include <sched.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/threads.h"
#include "tests/cli/in_process_cli.h"

namespace chicago {
namespace {

class CliThreads : public testing::InProcessCli {};

TEST_F(CliThreads, OneCpuStartsNoThreadAndWritesTheSameFiles)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    const char* const kFiles[] = {"raindata.txt", "Total_raindata.txt", "s.csv", "s.dat", "i.csv"};
    std::map<bool, std::vector<std::string>> files;
    std::map<bool, std::uint64_t> started;
    for (const bool narrowed : {true, false}) {
        Renew();
        ASSERT_EQ(sched_setaffinity(0, sizeof(cpu_set_t), narrowed ? &one : &all), 0);
        const std::uint64_t before = ThreadsStarted();
        const int status = Run({"--smooth", "--dir", dir.string(), "--csv", Path("s.csv"), "--swmm", Path("s.dat"),
                                "--idf-table", Path("i.csv"), "1000", "10", "1", "0.65", "10", "200000", "0.4"});
        started[narrowed] = ThreadsStarted() - before;
        sched_setaffinity(0, sizeof all, &all);
        ASSERT_EQ(status, 0) << err_;
        for (const char* name : kFiles)
            files[narrowed].push_back(testing::ReadAll(dir / name));
    }
    EXPECT_EQ(started[true], 0u);
    if (CPU_COUNT(&all) > 1) {
        EXPECT_GT(started[false], 0u);
    }
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
        EXPECT_EQ(files[true][i], files[false][i]) << kFiles[i];
        EXPECT_GT(files[true][i].size(), i == 4 ? 100u : 200000u * 8) << kFiles[i];
    }
}

}  // namespace
}  // namespace chicago
