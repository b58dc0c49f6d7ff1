// A storm written into a 50 MB SWMM model (--into-inp) against copying the
// model with cp, and with cp followed by sync of the copy (the run makes its
// file durable; cp does not). The runs are paired, in turns, each on a fresh
// copy of the model in the page cache: the median of each and of the
// ratios is reported.
//
//   bench_swmm_model [PAIRS] [MEGABYTES]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/run_support.h"

namespace fs = std::filesystem;
using chicago::bench::RunMeasured;

namespace {

// The test model with a long map and a long table of other series after
// it, as a city's model carries them: megabytes of [VERTICES] and
// [TIMESERIES] lines.
void WriteBigModel(const fs::path& path, std::size_t megabytes)
{
    std::ifstream in(CHICAGO_SWMM_MODEL, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::string vertices = "\n[VERTICES]\n";
    std::string series = "\n[TIMESERIES]\n";
    const std::size_t want = megabytes << 20;
    char line[96];
    for (long i = 0; text.size() + vertices.size() + series.size() < want; ++i) {
        if (i % 4 == 3) {
            const int n = std::snprintf(line, sizeof line, "Inflow%ld %ld:%02ld %.3f\n", i / 40000, i / 60 % 1000,
                                        i % 60, (i % 97) * 0.013);
            series.append(line, static_cast<std::size_t>(n));
        } else {
            const int n = std::snprintf(line, sizeof line, "C1               %.3f           %.3f\n",
                                        1000.0 + (i % 9973) * 0.217, 5000.0 + (i % 7919) * 0.131);
            vertices.append(line, static_cast<std::size_t>(n));
        }
    }
    std::ofstream(path, std::ios::binary) << text << vertices << series;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 9;
    const std::size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50;
    const fs::path folder = fs::temp_directory_path() / ("bench-swmm-model-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    WriteBigModel(folder / "master.inp", megabytes);
    const auto fresh = [&] {
        fs::copy_file(folder / "master.inp", folder / "model.inp", fs::copy_options::overwrite_existing);
        fs::remove(folder / "copy.inp");
    };
    const std::vector<std::string> into = {CHICAGO_CLI_PATH, "--into-inp", "model.inp", "--gage", "RG1",
                                           "1000", "10", "1", "0.5", "10", "120", "0.4"};
    std::vector<double> ours, cp, cpSync, ratio, ratioSync;
    for (int i = 0; i < pairs; ++i) {
        fresh();
        const double a = RunMeasured(into, folder).wall;
        fresh();
        const double b = RunMeasured({"cp", "model.inp", "copy.inp"}, folder).wall;
        fs::remove(folder / "copy.inp");
        const double c = RunMeasured({"sh", "-c", "cp model.inp copy.inp && sync copy.inp"}, folder).wall;
        if (a < 0 || b < 0 || c < 0) {
            std::cerr << "a run failed\n";
            return 1;
        }
        ours.push_back(a), cp.push_back(b), cpSync.push_back(c);
        ratio.push_back(a / b), ratioSync.push_back(a / c);
    }
    std::printf("model %.1f MB, %d pairs: --into-inp %.3f s, cp %.3f s, cp + sync %.3f s\n",
                static_cast<double>(fs::file_size(folder / "master.inp")) / (1 << 20), pairs, Median(ours), Median(cp),
                Median(cpSync));
    std::printf("ratio (median of pairs): %.2f x cp, %.2f x cp + sync\n", Median(ratio), Median(ratioSync));
    fs::remove_all(folder);
    return 0;
}
