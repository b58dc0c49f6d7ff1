#include "cli/option_paths.h"

#include <optional>
#include <utility>

#include "cli/options.h"
#include "generate/storm_run.h"
#include "platform/file_checks.h"
#include "platform/paths.h"

namespace chicago {

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The exports asked for, by option, in the order they are written.
std::vector<std::pair<const char*, std::string>> Exports(const TOptions& options)
{
    std::vector<std::pair<const char*, std::string>> exports;
    const std::pair<const char*, const std::optional<std::string>*> all[] = {
        {"--csv", &options.csvPath},
        {"--swmm", &options.swmmPath},
        {"--plot", &options.plotPath},
        {"--idf-table", &options.idfTablePath},
        {"--report", &options.reportPath},
        {"--table", &options.tablePath},
    };
    for (const auto& [option, path] : all)
        if (*path)
            exports.emplace_back(option, **path);
    return exports;
}

bool IsPlainFileName(const std::string& name)
{
#ifdef _WIN32
    const char* separators = "/\\:";  // a drive's colon, too
#else
    const char* separators = "/";
#endif
    return !name.empty() && name != "." && name != ".." && name.find_first_of(separators) == std::string::npos;
}

void CheckSingleRunFolder(const std::string& directory)
{
    if (directory.empty())
        return;
    switch (KindOfPath(directory)) {
    case TPathKind::Folder:
        return;
    case TPathKind::Missing:
        throw TUsageError("--dir " + Quoted(directory) + ": no such folder");
    default:
        throw TUsageError("--dir " + Quoted(directory) + " is not a folder");
    }
}

// With --return-periods the folders are made where missing: what exists
// of the path must be folders.
void CheckFoldersToMake(const std::string& directory, const std::vector<std::string>& periodFolders)
{
    std::string existing = directory.empty() ? "." : directory;
    while (KindOfPath(existing) == TPathKind::Missing) {
        const std::string up = FolderOf(existing);
        if (up == existing)
            break;
        existing = up;
    }
    const TPathKind kind = KindOfPath(existing);
    if (kind != TPathKind::Folder && kind != TPathKind::Missing) {
        if (existing == directory)
            throw TUsageError("--dir " + Quoted(directory) + " is not a folder");
        throw TUsageError("--dir " + Quoted(directory) + ": " + Quoted(existing) + " is not a folder");
    }
    for (const std::string& folder : periodFolders) {
        const TPathKind k = KindOfPath(folder);
        if (k != TPathKind::Folder && k != TPathKind::Missing)
            throw TUsageError("--return-periods: " + Quoted(folder) + " is not a folder");
    }
}

// The export's name and place; path is where it lands (joined to its
// period's folder with --return-periods).
void CheckExportPlace(const char* option, const std::string& typed, const std::string& path, bool folderMade)
{
    if (StandardStreamOf(path) >= 0)
        return;  // the program's own stream ("-", /dev/stdout)
    const std::string problem = FileNameProblem(NameOf(typed));
    if (!problem.empty())
        throw TUsageError(std::string(option) + " " + Quoted(typed) + " " + problem);
    const TPathKind kind = KindOfPath(path);
    if (kind == TPathKind::Folder)
        throw TUsageError(std::string(option) + " " + Quoted(path) + " is a folder, not a file");
    if (kind == TPathKind::Device || folderMade)
        return;  // a device is written in place, whatever its folder
    const std::string folder = FolderOf(path);
    switch (KindOfPath(folder)) {
    case TPathKind::Folder:
        return;
    case TPathKind::Missing:
        throw TUsageError(std::string(option) + " " + Quoted(path) + ": no such folder " + Quoted(folder));
    default:
        throw TUsageError(std::string(option) + " " + Quoted(path) + ": " + Quoted(folder) + " is not a folder");
    }
}

// The files of one run, the data files first: none may land on another.
void CheckClashes(const TOptions& options, const std::string& folder)
{
    // A path's key is worked out only once there is another path to hold
    // it against: a lone data file needs none.
    struct TTaken {
        std::string path;
        std::optional<std::string> key;
    };
    std::vector<TTaken> taken;
    // A standard stream is one file whatever its name ("-", /dev/stdout).
    const auto keyOf = [](const std::string& path) {
        const int stream = StandardStreamOf(path);
        return stream >= 0 ? "stream " + std::to_string(stream) : ComparablePath(path);
    };
    const auto clashes = [&](const std::string& path, const std::string& key, TTaken& t) {
        if (!t.key)
            t.key = keyOf(t.path);
        return key == *t.key || IsSameFile(path, t.path);
    };
    taken.push_back({JoinPath(folder, kDataFileName), {}});
    if (options.smooth)
        taken.push_back({JoinPath(folder, kTotalsFileName), {}});
    for (const auto& [option, name] : Exports(options)) {
        const std::string path = options.returnPeriods ? JoinPath(folder, name) : name;
        const std::string key = keyOf(path);
        for (TTaken& t : taken)
            if (clashes(path, key, t))
                throw TUsageError(Quoted(name) + " would overwrite another file of the run");
        taken.push_back({path, key});
    }
    // The files the run reads are not among those it writes: an export
    // named as its own template would replace the storm it was made from.
    const std::pair<const char*, const std::optional<std::string>*> inputs[] = {
        {"--formula", &options.formulaPath},
        {"--template", &options.templatePath},
        {"--report-info", &options.reportInfoPath},
    };
    for (const auto& [option, input] : inputs) {
        if (!*input || StandardStreamOf(**input) >= 0)
            continue;
        const std::string key = keyOf(**input);
        for (TTaken& t : taken)
            if (clashes(**input, key, t))
                throw TUsageError(Quoted(t.path) + " would overwrite the file " + Quoted(**input) + " that " +
                                  option + " reads");
    }
}

}  // namespace

void CheckRunPaths(const TOptions& options, const std::vector<std::string>& runFolders)
{
    const bool periods = options.returnPeriods.has_value();
    if (periods)
        for (const auto& [option, name] : Exports(options))
            if (!IsPlainFileName(name))
                throw TUsageError("with --return-periods an export is a plain file name, written into each "
                                  "period's folder: '" + name + "'");
    if (periods)
        CheckFoldersToMake(options.directory, runFolders);
    else
        CheckSingleRunFolder(options.directory);
    for (const std::string& folder : runFolders) {
        for (const auto& [option, name] : Exports(options))
            CheckExportPlace(option, name, periods ? JoinPath(folder, name) : name,
                             periods && KindOfPath(folder) != TPathKind::Folder);
        CheckClashes(options, folder);
    }
}

}  // namespace chicago
