// Runs a program as a child process, the way a user or a script runs it,
// and collects how it ended and what it printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chicago::testing {

struct TChildOptions {
    // Where the program starts; empty: this process's working directory.
    std::filesystem::path workingDirectory;
    // Changes to this process's environment, in order: a name with a value
    // is set, a name without one is removed.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Standard input read from this file; otherwise from /dev/null.
    std::optional<std::filesystem::path> stdinFrom;
    // Standard output written to this file (created or truncated) instead of
    // being collected.
    std::optional<std::filesystem::path> stdoutTo;
    // An address-space limit in bytes (RLIMIT_AS, what `ulimit -v` sets).
    std::optional<std::uint64_t> addressSpaceLimit;
    // Killed (SIGKILL) when it has not ended after this many seconds.
    std::optional<int> timeoutSeconds;
};

// The locale settings of a run under `locale`: LC_ALL set, LANG and
// LC_NUMERIC removed.
std::vector<std::pair<std::string, std::optional<std::string>>> LocaleEnvironment(const std::string& locale);

struct TChildRun {
    bool exited = false;  // ended by returning or exit(), not by a signal
    int exitStatus = -1;  // when it exited
    int signal = 0;       // the signal that ended it, if one did
    int status = -1;      // as a shell reports it: the exit status, or 128 + signal
    std::string out;      // standard output, unless it went to stdoutTo
    std::string err;      // standard error
    bool timedOut = false;  // killed at the end of timeoutSeconds
};

// Runs program with args (argv[0] is the program's path) and waits for it.
// A child that cannot be set up (a missing folder or file, a limit refused,
// no such program) exits with status 127 and the reason on standard error;
// a fork or pipe that fails here fails the test.
TChildRun RunChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const TChildOptions& options = {});

}  // namespace chicago::testing
