// The command line's argument fuzz: random argument vectors made of the
// real option names, their values good and bad, parameter texts, "--",
// "=" forms, empty strings and junk, run through the command line in this
// process and held to a second, plain model of the argument rules.
//
//   argument_fuzz [VECTORS [SEED]]     (default 20000 vectors, seed 2026)
//
// For every vector, in a scratch folder holding the files of an earlier run:
//  - a vector the model finds a usage error in must end with status 2, one
//    line on standard error and the folder exactly as it was; one it finds
//    none in must not end with status 2;
//  - no option's value may be an option name (a value that begins with
//    "--" and did not come after "=").
// Prints the counts and exits 1 when any vector broke a rule.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/options.h"
#include "cli/plot.h"

namespace {

namespace fs = std::filesystem;

// ---- the vocabulary ----------------------------------------------------

const std::vector<std::string> kFlags = {"--smooth", "--swmm-inline", "--a-as-typed"};
const std::vector<std::string> kValueOptions = {"--dir",  "--csv",   "--swmm",  "--swmm-name",      "--plot",
                                                "--plot-size", "--idf-table", "--step", "--scale", "--start",
                                                "--return-periods"};

const std::map<std::string, std::vector<std::string>> kValues = {
    {"--dir", {"out", "sub", ".", "missing", "afile", "afile/x", "new"}},
    {"--csv", {"s.csv", "t.csv", "sub/x.csv", "missing/x.csv", "afile/x.csv", "out", "raindata.txt",
               "Total_raindata.txt", "sub/", "./s.csv", "-"}},
    {"--swmm", {"s.dat", "s.csv", "sub/y.dat", "missing/y.dat", "raindata.txt", "Total_raindata.txt"}},
    {"--swmm-name", {"Storm", "R", "two words", "semi;colon", "Gr\xC3\xBCn"}},
    {"--plot", {"p.png", "p.jpg", "p", "missing/p.png"}},
    {"--plot-size", {"800x600", "16x16", "800", "15x600"}},
    {"--idf-table", {"i.csv", "s.csv", "Total_raindata.txt", "sub/i.csv"}},
    {"--step", {"5", "10", "7", "0", "-5", "2.5", "1e400", "x"}},
    {"--scale", {"1.2", "0", "-1", "1e400", "1e308", "abc"}},
    {"--start", {"2026-07-01 14:00", "2026-07-01T14:00", "9999-12-31 23:00", "2026-02-30 00:00", "x"}},
    {"--return-periods", {"2,5", "2 ,5.", "2,2.0", "1", "x,5", "10"}},
};

const std::vector<std::string> kJunk = {"abc", "", "1,5", "x y", "-", "=", "---", "--=x", "-h", "-x5", "/smooth",
                                        "/?", "/dir:out", "/csv:x.csv", "--smoth", "--csv=", "--dir=",
                                        "--csv=s2.csv", "--smooth=1", "--step=5", "--swmm=", "-.5", "十",
                                        "--help", "--version"};

const std::vector<std::string> kTexts7 = {"1000", "10", "1", "0.5", "10", "120", "0.4"};
const std::vector<std::string> kTexts6 = {"1000", "10", "1", "0.5", "120", "0.4"};

// The numbers among the tokens, as the model reads them.
std::optional<double> NumberOf(const std::string& t)
{
    static const std::map<std::string, double> numbers = {
        {"1000", 1000}, {"10", 10}, {"1", 1},     {"0.5", 0.5}, {"120", 120}, {"0.4", 0.4}, {"5", 5},
        {"7", 7},       {"0", 0},   {"-5", -5},   {"2.5", 2.5}, {"1.2", 1.2}, {"-1", -1},   {"1e308", 1e308},
        {"2", 2},       {"2.0", 2}, {"2 ", 2},    {"5.", 5},    {"-.5", -0.5},
    };
    const auto found = numbers.find(t);
    if (found == numbers.end())
        return std::nullopt;
    return found->second;
}

// ---- the model -----------------------------------------------------------

struct TModel {
    // Either: the model cannot tell (a scale that may or may not make a
    // storm of unusual parameters overflow).
    enum { Run, Help, Version, Usage, Either } outcome = Run;
    std::string why;  // for a usage error, which rule
};

bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsOptionName(const std::string& n)
{
    return n == "--help" || n == "--version" ||
           std::find(kFlags.begin(), kFlags.end(), n) != kFlags.end() ||
           std::find(kValueOptions.begin(), kValueOptions.end(), n) != kValueOptions.end();
}

bool IsFlag(const std::string& n)
{
    return n == "--help" || n == "--version" || std::find(kFlags.begin(), kFlags.end(), n) != kFlags.end();
}

// The scratch folder: sub/ and out/ are folders, afile a file.
enum class TKind { Missing, Folder, File };
TKind KindOf(std::string path)
{
    while (path.size() > 2 && Starts(path, "./"))
        path.erase(0, 2);
    if (path == "." || path == "sub" || path == "out")
        return TKind::Folder;
    if (path == "afile" || path == "raindata.txt" || path == "Total_raindata.txt" || path == "s.csv")
        return TKind::File;
    return TKind::Missing;
}

std::string Normal(std::string path)
{
    while (Starts(path, "./"))
        path.erase(0, 2);
    return path;
}

bool SwmmNameOk(const std::string& n)
{
    if (n.empty() || n.size() >= 50)
        return false;
    for (const unsigned char c : n)
        if (c <= ' ' || c >= 0x7F || c == ';' || c == '"')
            return false;
    return true;
}

bool PlotNameOk(const std::string& p)
{
    const std::size_t dot = p.rfind('.');
    if (dot == std::string::npos || p.find('/', dot) != std::string::npos)
        return false;
    std::string ext = p.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "svg" || ext == "pdf";
}

std::optional<std::string> FolderOfPath(const std::string& p)
{
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

TModel Model(const std::vector<std::string>& args)
{
    TModel m;
    const auto usage = [&](std::string why) {
        m.outcome = TModel::Usage;
        m.why = std::move(why);
        return m;
    };
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::vector<std::string> texts;
    bool ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (ended) {
            texts.push_back(a);
        } else if (a == "--") {
            ended = true;
        } else if (Starts(a, "--") && a.size() > 2) {
            const std::size_t eq = a.find('=');
            const std::string name = a.substr(0, eq);
            if (!IsOptionName(name))
                return usage("unknown option");
            if (IsFlag(name)) {
                if (eq != std::string::npos)
                    return usage("a flag with a value");
                if (name == "--help" || name == "--version") {
                    m.outcome = name == "--help" ? TModel::Help : TModel::Version;
                    return m;
                }
                flags.insert(name);
                continue;
            }
            std::string value;
            if (eq != std::string::npos)
                value = a.substr(eq + 1);
            else if (i + 1 < args.size() && !Starts(args[i + 1], "--"))
                value = args[++i];
            else
                return usage("a missing value");
            if (value.empty())
                return usage("an empty value");
            values[name] = value;
        } else if (a.size() > 1 && a[0] == '-' && std::isalpha(static_cast<unsigned char>(a[1]))) {
            return usage("a short option");
        } else if (a == "/?" || (Starts(a, "/") && IsOptionName("--" + a.substr(1, a.find_first_of(":=") - 1)))) {
            return usage("a Windows-style option");
        } else {
            texts.push_back(a);
        }
    }
    const auto has = [&](const char* n) { return values.count(n) != 0; };
    const bool smooth = flags.count("--smooth") != 0;
    const bool periods = has("--return-periods");
    const bool exports = has("--csv") || has("--swmm") || has("--plot") || has("--idf-table");

    if (has("--swmm-name") && !SwmmNameOk(values["--swmm-name"]))
        return usage("a bad SWMM name");
    if ((has("--swmm-name") || flags.count("--swmm-inline")) && !has("--swmm"))
        return usage("a SWMM name without SWMM");
    if (has("--plot") && !PlotNameOk(values["--plot"]))
        return usage("a picture without its ending");
    if (has("--plot-size")) {
        const std::string& s = values["--plot-size"];
        if (!has("--plot") || (s != "800x600" && s != "16x16"))
            return usage("a bad picture size");
    }
    if ((has("--step") || has("--scale") || has("--start")) && !exports)
        return usage("a storm setting without an export");
    const char* exportOptions[] = {"--csv", "--swmm", "--plot", "--idf-table"};
    if (periods)
        for (const char* o : exportOptions)
            if (has(o) && (values[o].find('/') != std::string::npos || values[o] == "." || values[o] == ".."))
                return usage("an export path with several periods");
    if (texts.size() != (periods ? 6u : 7u))
        return usage("a wrong number of texts");

    const std::optional<double> T = NumberOf(texts[periods ? 4 : 5]);
    if (has("--step")) {
        const std::optional<double> s = NumberOf(values["--step"]);
        if (!s || *s < 1 || *s != std::floor(*s))
            return usage("a bad step");
        if (T && (*T != std::floor(*T) || *T < *s || std::fmod(*T, *s) != 0))
            return usage("a step that does not divide T");
    }
    if (has("--scale")) {
        const std::optional<double> f = NumberOf(values["--scale"]);
        if (!f || !(*f > 0))
            return usage("a bad scale");
    }
    if (has("--start")) {
        const std::string& s = values["--start"];
        if (s != "2026-07-01 14:00" && s != "2026-07-01T14:00" && s != "9999-12-31 23:00")
            return usage("a bad start");
        if (s == "9999-12-31 23:00" && T && *T >= 60)
            return usage("a storm past the year 9999");
    }
    std::vector<std::string> folders;
    if (periods) {
        std::vector<double> seen;
        std::stringstream list(values["--return-periods"]);
        for (std::string p; std::getline(list, p, ',');) {
            const std::optional<double> v = NumberOf(p);
            if (!v)
                continue;
            if (std::find(seen.begin(), seen.end(), *v) != seen.end())
                return usage("a period twice");
            seen.push_back(*v);
        }
        if (has("--dir")) {
            std::string d = values["--dir"];
            while (KindOf(d) == TKind::Missing && FolderOfPath(d))
                d = *FolderOfPath(d);
            if (KindOf(d) == TKind::File)
                return usage("a --dir through a file");
        }
    } else if (has("--dir") && KindOf(values["--dir"]) != TKind::Folder) {
        return usage("a --dir that is no folder");
    }
    // The exports' places and clashes. Exports are relative to the working
    // folder, the data files in --dir; with several periods both are inside
    // each period's folder.
    const std::string dir = has("--dir") ? Normal(values["--dir"]) : ".";
    const std::string prefix = periods || dir == "." ? "" : dir + "/";
    std::vector<std::string> taken{prefix + "raindata.txt"};
    if (smooth)
        taken.push_back(prefix + "Total_raindata.txt");
    for (const char* o : exportOptions) {
        if (!has(o))
            continue;
        const std::string path = values[o];
        if (!periods && path != "-") {
            if (path.back() == '/' || KindOf(path) == TKind::Folder)
                return usage("an export that is a folder");
            const std::optional<std::string> folder = FolderOfPath(path);
            if (folder && KindOf(*folder) != TKind::Folder)
                return usage("an export in no folder");
        }
        const std::string key = Normal(path);
        if (std::find(taken.begin(), taken.end(), key) != taken.end())
            return usage("an export onto another file of the run");
        taken.push_back(key);
    }
    // A scale that makes the storm overflow: found with the storm before
    // anything is written, when the parameters (here: the usual ones) read
    // well, for each period that reads well.
    if (has("--scale") && values["--scale"] == "1e308") {
        if (texts != (periods ? kTexts6 : kTexts7)) {
            m.outcome = TModel::Either;
            return m;
        }
        std::size_t numbers = 0, all = 0;
        std::stringstream list(periods ? values["--return-periods"] : std::string("10"));
        for (std::string p; std::getline(list, p, ',');) {
            ++all;
            numbers += NumberOf(p).has_value();
        }
        if (numbers == all)
            return usage("a scale that overflows the storm");
        if (numbers > 0)
            m.outcome = TModel::Either;
    }
    return m;
}

// ---- the generator ------------------------------------------------------

std::vector<std::string> RandomVector(std::mt19937& random)
{
    const auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };

    std::vector<std::vector<std::string>> chunks;
    const int options = std::uniform_int_distribution<int>(0, 5)(random);
    bool periods = chance(25);
    if (periods)
        chunks.push_back({"--return-periods", pick(kValues.at("--return-periods"))});
    for (int k = 0; k < options; ++k) {
        if (chance(25)) {
            chunks.push_back({pick(kFlags)});
            continue;
        }
        const std::string& option = pick(kValueOptions);
        if (chance(10))
            chunks.push_back({option + "=" + pick(kValues.at(option))});
        else if (chance(15))
            chunks.push_back({option});  // its value forgotten
        else
            chunks.push_back({option, pick(kValues.at(option))});
    }
    if (chance(20))
        chunks.push_back({pick(kJunk)});
    std::vector<std::string> texts = periods ? kTexts6 : kTexts7;
    if (chance(8))
        texts.erase(texts.begin() + std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random));
    if (chance(8))
        texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)] = pick(kJunk);
    std::shuffle(chunks.begin(), chunks.end(), random);

    // The texts in order, the option chunks between them; "--" somewhere.
    std::vector<std::string> args;
    std::size_t nextText = 0;
    for (const auto& chunk : chunks) {
        while (nextText < texts.size() && chance(30))
            args.push_back(texts[nextText++]);
        args.insert(args.end(), chunk.begin(), chunk.end());
    }
    if (chance(15))
        args.push_back("--");
    while (nextText < texts.size())
        args.push_back(texts[nextText++]);
    if (chance(5))
        args.push_back(pick(kJunk));
    return args;
}

// ---- the scratch folder ---------------------------------------------------

void Lay(const fs::path& dir)
{
    for (const auto& e : fs::directory_iterator(dir))
        fs::remove_all(e.path());
    std::ofstream(dir / "raindata.txt", std::ios::binary) << "old data\r\n";
    std::ofstream(dir / "Total_raindata.txt", std::ios::binary) << "old totals\r\n";
    std::ofstream(dir / "s.csv", std::ios::binary) << "old export\r\n";
    std::ofstream(dir / "afile", std::ios::binary) << "a file\r\n";
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / "out");
}

std::string Contents(const fs::path& dir)
{
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string line = fs::relative(e.path(), dir).string();
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            line += '=';
            line += content.str();
        }
        entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& e : entries)
        all += e + "\n";
    return all;
}

std::string Shown(const std::vector<std::string>& args)
{
    std::string shown;
    for (const std::string& a : args)
        shown += "'" + a + "' ";
    return shown;
}

}  // namespace

int main(int argc, char** argv)
{
    const long vectors = argc > 1 ? std::atol(argv[1]) : 20000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 2026u;
    std::mt19937 random(seed);

    // On a memory file system where there is one: every run makes its
    // files durable, which a disk makes slow.
    char pattern[] = "/dev/shm/chicago-argument-fuzz-XXXXXX";
    char diskPattern[] = "/tmp/chicago-argument-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made)
        made = ::mkdtemp(diskPattern);
    if (!made) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path dir = made;
    if (::chdir(made) != 0)
        return 2;
    // No picture writer here: a picture asked for fails the run with
    // status 1, quickly, where the arguments are right.
    chicago::SetPlotModuleFolder((dir / "no-pictures").string());
    // Exports to "-" go to standard output: the report goes to a copy of it
    // taken first, and standard output to /dev/null.
    std::FILE* report = ::fdopen(::dup(1), "w");
    const int null = ::open("/dev/null", O_WRONLY);
    if (!report || null < 0 || ::dup2(null, 1) < 0)
        return 2;

    long usageDue = 0, usageGiven = 0, optionNamesAsValues = 0, usageMissed = 0, usageWrong = 0, wroteOnUsage = 0,
         notOneLine = 0, helpOrVersion = 0;
    std::map<std::string, long> reasons;
    int shown = 0;
    for (long v = 0; v < vectors; ++v) {
        const std::vector<std::string> args = RandomVector(random);
        const TModel model = Model(args);
        const chicago::TParsedCommandLine parsed = chicago::ParseCommandLine(args);
        const chicago::TOptions& o = parsed.options;
        for (const std::optional<std::string>* value :
             {&o.csvPath, &o.swmmPath, &o.swmmName, &o.plotPath, &o.returnPeriods, &o.idfTablePath, &o.stepText,
              &o.scaleText, &o.startText})
            if (*value && Starts(**value, "--") &&
                std::find(args.begin(), args.end(), **value) != args.end())
                ++optionNamesAsValues;
        if (Starts(o.directory, "--") && std::find(args.begin(), args.end(), o.directory) != args.end())
            ++optionNamesAsValues;

        Lay(dir);
        const std::string before = Contents(dir);
        std::ostringstream out, err;
        const int status = chicago::RunCommandLine(args, ".", out, err);
        const bool due = model.outcome == TModel::Usage;
        usageDue += due;
        usageGiven += status == 2;
        if (due)
            ++reasons[model.why];
        if (model.outcome == TModel::Help || model.outcome == TModel::Version) {
            ++helpOrVersion;
            if (status != 0 && shown++ < 20)
                std::fprintf(report, "help or version not answered (%d): %s\n", status, Shown(args).c_str());
        }
        if (due && status != 2) {
            ++usageMissed;
            if (shown++ < 20)
                std::fprintf(report, "usage error due (%s), status %d: %s\n  %s", model.why.c_str(), status,
                            Shown(args).c_str(), err.str().c_str());
        }
        if (!due && status == 2 && model.outcome != TModel::Either) {
            ++usageWrong;
            if (shown++ < 20)
                std::fprintf(report, "no usage error due, status 2: %s\n  %s", Shown(args).c_str(), err.str().c_str());
        }
        if (status == 2) {
            const std::string e = err.str();
            if (std::count(e.begin(), e.end(), '\n') != 2 || !Starts(e, "chicago-storm-cli: "))
                ++notOneLine;
            if (Contents(dir) != before) {
                ++wroteOnUsage;
                if (shown++ < 20)
                    std::fprintf(report, "a usage error changed the folder: %s\n", Shown(args).c_str());
            }
        }
    }
    fs::current_path("/");
    fs::remove_all(dir);

    std::fprintf(report, "%ld vectors (seed %u): %ld with a usage error due, %ld ended with status 2, %ld help or version\n",
                vectors, seed, usageDue, usageGiven, helpOrVersion);
    for (const auto& [why, count] : reasons)
        std::fprintf(report, "  %6ld  %s\n", count, why.c_str());
    std::fprintf(report, "option names taken as values: %ld\n", optionNamesAsValues);
    std::fprintf(report, "usage error due, status 0 or 1: %ld\n", usageMissed);
    std::fprintf(report, "status 2 where the model finds no usage error: %ld\n", usageWrong);
    std::fprintf(report, "usage errors that wrote or made something: %ld; not one line: %ld\n", wroteOnUsage, notOneLine);
    return optionNamesAsValues + usageMissed + usageWrong + wroteOnUsage + notOneLine == 0 ? 0 : 1;
}
