// Command lines with a mistake in them, each with the one line the program
// must answer it with (status 2, before anything is written), for the Linux
// program (test_arguments.cpp) and the Windows one (test_cli_windows.cpp).
// They run in a folder laid out by MakeArgumentFolder; the folder must be
// left exactly as it was.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/path_text.h"
#include "tests/support/test_support.h"

namespace chicago::testing {

struct TBadArguments {
    std::vector<std::string> args;  // "{dir}" stands for the folder's absolute path
    std::string problem;            // what follows "chicago-storm-cli: ", "{dir}" as in args
    bool windowsOnly = false;       // names Linux keeps as they are
};

// The folder: the data files and an export of an earlier run, a file where
// folders are expected, a folder where a file is, a Chinese folder with a
// data file and a hard link to it.
inline void MakeArgumentFolder(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    const auto put = [](const fs::path& p, const char* text) { std::ofstream(p, std::ios::binary) << text; };
    put(dir / "raindata.txt", "old data\r\n");
    put(dir / "Total_raindata.txt", "old totals\r\n");
    put(dir / "s.csv", "old export\r\n");
    put(dir / "afile", "a file\r\n");
    put(dir / "P7", "a file named like a period's folder\r\n");
    fs::create_directory(dir / "out");
    const fs::path chinese = dir / PathFromUtf8("暴雨");
    fs::create_directory(chinese);
    put(chinese / "raindata.txt", "old data\r\n");
    fs::create_hard_link(chinese / "raindata.txt", chinese / PathFromUtf8("链接.csv"));
    // Formula files: one row for P = 2, and one without its n.
    const char* source = "[source]\ncity = \"深圳市\"\nauthority = \"深圳市气象局\"\n"
                         "document = \"深圳市暴雨强度公式及查算图表（2024）\"\nyear = 2024\n";
    put(dir / "sz.toml", (std::string(source) +
                          "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n")
                             .c_str());
    put(dir / "bad.toml", (std::string(source) + "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\n")
                              .c_str());
    // Templates of a same-frequency storm that cannot make one of 120 minutes.
    std::string shortTemplate = "minute,depth_mm\n", dry = "minute,depth_mm\n";
    for (int m = 0; m < 120; ++m) {
        if (m < 60)
            shortTemplate += std::to_string(m) + ",0.5\n";
        dry += std::to_string(m) + (m >= 10 && m < 15 ? ",1\n" : ",0\n");
    }
    put(dir / "short.csv", shortTemplate.c_str());
    put(dir / "dry.csv", dry.c_str());
    put(dir / "negative.csv", "minute,intensity_mm_per_min\n0,0.5\n1,-0.5\n");
}

// Every file and folder below dir with its content, to compare before and
// after a run.
inline std::vector<std::pair<std::string, std::string>> FolderContents(const std::filesystem::path& dir)
{
    std::vector<std::pair<std::string, std::string>> contents;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        contents.emplace_back(Utf8FromPath(std::filesystem::relative(e.path(), dir)),
                              e.is_regular_file() ? ReadAll(e.path()) : std::string("<folder>"));
    std::sort(contents.begin(), contents.end());
    return contents;
}

inline std::string WithFolder(std::string text, const std::string& dir)
{
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir);
    return text;
}

inline std::vector<TBadArguments> BadArguments()
{
    const std::vector<std::string> storm{"1000", "10", "1", "0.5", "10", "120", "0.4"};
    const std::vector<std::string> sixTexts{"1000", "10", "1", "0.5", "120", "0.4"};
    const auto with = [](std::vector<std::string> options, const std::vector<std::string>& texts) {
        options.insert(options.end(), texts.begin(), texts.end());
        return options;
    };
    std::vector<TBadArguments> cases = {
        // An option whose value is missing takes no option for it.
        {with({"--csv", "--smooth"}, storm), "--csv needs a value (--csv FILE), not the option '--smooth'"},
        {with({"--swmm", "--swmm-inline"}, storm), "--swmm needs a value (--swmm FILE), not the option '--swmm-inline'"},
        {with({"--idf-table", "--step", "5"}, storm),
         "--idf-table needs a value (--idf-table FILE), not the option '--step'"},
        {with({"--step", "--csv", "s.csv"}, storm), "--step needs a value (--step MIN), not the option '--csv'"},
        {with({"--csv", "--"}, storm), "--csv needs a value (--csv FILE), not the option '--'"},
        {with({"--dir="}, storm), "--dir needs a value: --dir DIR"},
        {with({"--swmm", "s.csv", "--swmm-name="}, storm), "--swmm-name needs a value: --swmm-name NAME"},
        {with(storm, {"--csv"}), "--csv needs a value: --csv FILE"},
        {with({"--smooth=1"}, storm), "--smooth takes no value: '--smooth=1'"},
        {with({"--smoth"}, storm), "unknown option '--smoth'"},
        {with({"-h"}, storm), "unknown option '-h'"},
        // Windows' style of option, refused alike on both systems.
        {with({"/smooth"}, storm), "options begin with \"--\": for '/smooth' write --smooth"},
        {with({"/dir:abs"}, storm), "options begin with \"--\": for '/dir:abs' write --dir"},
        {with({"/csv:x.csv"}, storm), "options begin with \"--\": for '/csv:x.csv' write --csv"},
        {with({"/help"}, storm), "options begin with \"--\": for '/help' write --help"},
        {with({"/?"}, storm), "options begin with \"--\": for '/?' write --help"},
        // Values that overflow, or make the exported storm overflow.
        {with({"--step", "1e400", "--csv", "s.csv"}, storm), "--step: '1e400' is too large: Floating point overflow"},
        {with({"--scale", "1e400", "--csv", "s.csv"}, storm), "--scale: '1e400' is too large: Floating point overflow"},
        {with({"--scale", "1e308", "--csv", "s.csv"}, storm),
         "--scale: the scaled storm leaves the range of numbers (Floating point overflow)"},
        {with({"--scale", "1e306", "--swmm", "s.csv"}, storm),
         "--scale: the scaled storm leaves the range of numbers (s.csv: Floating point overflow)"},
        // The blocks' pattern and its template.
        {with({"--pattern", "spiral", "--csv", "s.csv"}, storm),
         "--pattern: the pattern is chicago, nested or same-frequency, not 'spiral'"},
        {with({"--pattern", "nested"}, storm),
         "--pattern and --template shape the exports: add --csv, --swmm, --plot, --idf-table or --report"},
        {with({"--pattern", "nested", "--step", "7", "--swmm", "s.csv"}, storm),
         "--step: the duration T = 120 is not a whole number of 7-minute steps"},
        {with({"--pattern", "same-frequency", "--csv", "s.csv"}, storm),
         "--template: the same-frequency pattern needs a template CSV"},
        {with({"--template", "short.csv", "--csv", "s.csv"}, storm),
         "--template: a template goes with the same-frequency pattern"},
        {with({"--pattern", "same-frequency", "--template", "missing.csv", "--csv", "s.csv"}, storm),
         "--template: missing.csv: cannot be read (no such file)"},
        {with({"--pattern", "same-frequency", "--template", "short.csv", "--idf-table", "s.csv"}, storm),
         "--template: short.csv: the template lasts 60 minutes, shorter than the storm's 120"},
        {with({"--pattern", "same-frequency", "--template", "negative.csv", "--csv", "s.csv"}, storm),
         "--template: negative.csv: line 3: negative rain -0.5 at minute 1"},
        {with({"--pattern", "same-frequency", "--template", "dry.csv", "--csv", "s.csv"}, storm),
         "--template: dry.csv: no rain between the 5- and 10-minute windows (minutes 5 to 9)"},
        // With several return periods: found before any folder is made.
        {with({"--dir", "new", "--step", "5", "--csv", "s.csv", "--return-periods", "2,5"},
              {"1000", "10", "1", "0.5", "7", "0.4"}),
         "--step: the duration T = 7 is not a whole number of 5-minute steps"},
        {with({"--dir", "new", "--start", "9999-12-31 23:00", "--csv", "s.csv", "--return-periods", "2,5"}, sixTexts),
         "--start: a storm of 120 minutes from there ends after the year 9999"},
        {with({"--return-periods", "2 ,2.0"}, sixTexts), "--return-periods: '2 ' and '2.0' are the same period"},
        {with({"--return-periods", "2,7"}, sixTexts), "--return-periods: 'P7' is not a folder"},
        {with({"--dir", "afile", "--return-periods", "2,5"}, sixTexts), "--dir 'afile' is not a folder"},
        {with({"--dir", "afile/new", "--return-periods", "2,5"}, sixTexts),
         "--dir 'afile/new': 'afile' is not a folder"},
        {with({"--dir", "new", "--csv", "s.csv", "--swmm", "s.csv", "--return-periods", "2,5"}, sixTexts),
         "'s.csv' would overwrite another file of the run"},
        // Formula files: their mistakes, the periods they do not hold.
        {{"--formula", "bad.toml", "2", "120", "0.4"}, "--formula bad.toml: [single] 1, n: missing"},
        // A file the run reads is not one it writes.
        {{"--formula", "sz.toml", "--csv", "sz.toml", "2", "120", "0.4"},
         "'sz.toml' would overwrite the file 'sz.toml' that --formula reads"},
        {{"--formula", "missing.toml", "2", "120", "0.4"}, "--formula missing.toml: File not found"},
        {{"--csv", "s.csv", "--formula", "sz.toml", "5", "120", "0.4"},
         "--formula sz.toml: P = 5 is held by no [[single]] row (there is no interpolation between them); the file "
         "covers single: P = 2"},
        {{"--dir", "new", "--formula", "sz.toml", "--return-periods", "2,5", "120", "0.4"},
         "--formula sz.toml: P = 5 is held by no [[single]] row (there is no interpolation between them); the file "
         "covers single: P = 2"},
        {{"--table", "t.csv", "--table-periods", "2,3", "--formula", "sz.toml", "2", "120", "0.4"},
         "--formula sz.toml: P = 3 is held by no [[single]] row (there is no interpolation between them); the file "
         "covers single: P = 2"},
        {with({"--table", "raindata.txt"}, storm), "'raindata.txt' would overwrite another file of the run"},
        // Folders, named.
        {with({"--dir", "missing"}, storm), "--dir 'missing': no such folder"},
        {with({"--dir", "afile"}, storm), "--dir 'afile' is not a folder"},
        {with({"--csv", "missing/s.csv"}, storm), "--csv 'missing/s.csv': no such folder 'missing'"},
        {with({"--csv", "afile/s.csv"}, storm), "--csv 'afile/s.csv': 'afile' is not a folder"},
        {with({"--idf-table", "out"}, storm), "--idf-table 'out' is a folder, not a file"},
        {with({"--csv", "out/"}, storm), "--csv 'out/' names a folder, not a file"},
        // Exports that would replace a file of the run.
        {with({"--csv", "raindata.txt"}, storm), "'raindata.txt' would overwrite another file of the run"},
        {with({"--smooth", "--swmm", "Total_raindata.txt"}, storm),
         "'Total_raindata.txt' would overwrite another file of the run"},
        {with({"--csv", "s.csv", "--swmm", "./s.csv"}, storm), "'./s.csv' would overwrite another file of the run"},
        {with({"--dir", "暴雨", "--csv", "暴雨/链接.csv"}, storm), "'暴雨/链接.csv' would overwrite another file of the run"},
        {with({"--dir", "暴雨", "--csv", "{dir}/暴雨/raindata.txt"}, storm),
         "'{dir}/暴雨/raindata.txt' would overwrite another file of the run"},
        // Windows: names compared without regard to case, names it does not
        // keep as typed.
        {with({"--csv", "s.csv", "--swmm", "S.CSV"}, storm), "'S.CSV' would overwrite another file of the run", true},
        {with({"--dir", "out", "--csv", "out/RainData.txt"}, storm),
         "'out/RainData.txt' would overwrite another file of the run", true},
        {with({"--smooth", "--idf-table", "TOTAL_RAINDATA.TXT"}, storm),
         "'TOTAL_RAINDATA.TXT' would overwrite another file of the run", true},
        {with({"--dir", "暴雨", "--csv", "{dir}/暴雨/RAINDATA.txt"}, storm),
         "'{dir}/暴雨/RAINDATA.txt' would overwrite another file of the run", true},
        {with({"--csv", "aux.csv"}, storm), "--csv 'aux.csv' is the device AUX on Windows, not a file", true},
        {with({"--csv", "com1.csv"}, storm), "--csv 'com1.csv' is the device COM1 on Windows, not a file", true},
        {with({"--csv", "nul.csv"}, storm), "--csv 'nul.csv' is the device NUL on Windows, not a file", true},
        {with({"--swmm", "AUX"}, storm), "--swmm 'AUX' is the device AUX on Windows, not a file", true},
        {with({"--swmm", "COM1"}, storm), "--swmm 'COM1' is the device COM1 on Windows, not a file", true},
        {with({"--csv", "out/CON"}, storm), "--csv 'out/CON' is the device CON on Windows, not a file", true},
        {with({"--csv", "CONIN$"}, storm), "--csv 'CONIN$' is the device CONIN$ on Windows, not a file", true},
        {with({"--csv", "s.csv."}, storm), "--csv 's.csv.' ends in a dot, which Windows drops", true},
        {with({"--csv", "s.csv "}, storm), "--csv 's.csv ' ends in a space, which Windows drops", true},
        {with({"--csv", " "}, storm), "--csv ' ' ends in a space, which Windows drops", true},
        {with({"--csv", "s?.csv"}, storm), "--csv 's?.csv' holds '?', which Windows does not allow in a file name",
         true},
    };
    return cases;
}

}  // namespace chicago::testing
