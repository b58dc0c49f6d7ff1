// What the benchmarks share: a file's content as a digest, the command
// line started as a child process, and a child's time and memory.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace chicago::bench {

// The content of a file, as a 64-bit FNV-1a hash and its length.
struct TDigest {
    std::uint64_t hash = 0;
    std::uint64_t size = 0;
    bool present = false;
    auto operator<=>(const TDigest&) const = default;
};

inline TDigest DigestOf(const std::filesystem::path& path)
{
    TDigest d;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return d;
    d.present = true;
    d.hash = 1469598103934665603ull;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            d.hash ^= static_cast<unsigned char>(buffer[i]);
            d.hash *= 1099511628211ull;
        }
        d.size += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    return d;
}

// Starts args[0] with args in folder, standard input and output on
// /dev/null and standard error into errFile; -1 when it cannot start.
inline pid_t StartProgram(const std::vector<std::string>& args, const std::filesystem::path& folder,
                          const std::filesystem::path& errFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// What a child that ended well took: wall and CPU time (user + system, from
// wait4) and its peak memory.
struct TChildUsage {
    double wall = -1;  // seconds; negative: it could not start or did not end with status 0
    double cpu = 0;    // seconds
    double peakKiB = 0;
};

// Runs args[0] (looked up on PATH) with args in folder, its standard output
// into outFile, and measures it. The child gets this process's environment
// without LD_PRELOAD, and preload as LD_PRELOAD where it is not empty.
inline TChildUsage RunMeasured(const std::vector<std::string>& args, const std::filesystem::path& folder,
                               const std::string& preload = {}, const std::filesystem::path& outFile = "/dev/null")
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).substr(0, 11) != "LD_PRELOAD=")
            variables.emplace_back(*e);
    if (!preload.empty())
        variables.push_back("LD_PRELOAD=" + preload);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    TChildUsage child;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return child;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return child;
    child.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    child.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    child.peakKiB = static_cast<double>(usage.ru_maxrss);
    return child;
}

// The exit status of pid once it ends, or 128 + the signal that ended it.
inline int WaitProgram(pid_t pid)
{
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

struct TOutcome {
    int status = -1;  // the exit status, or 128 + signal
    std::string err;
};

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the program to its end, standard error to errFile and read back.
inline TOutcome RunProgram(const std::vector<std::string>& args, const std::filesystem::path& folder,
                           const std::filesystem::path& errFile)
{
    TOutcome outcome;
    const pid_t pid = StartProgram(args, folder, errFile);
    if (pid < 0) {
        outcome.err = "cannot start " + args[0] + "\n";
        return outcome;
    }
    outcome.status = WaitProgram(pid);
    outcome.err = ReadText(errFile);
    return outcome;
}

// Forks n processes running body(i) and waits for them; true when every one
// exited with status 0.
template <class Body>
inline bool ForEachProcess(int n, Body body)
{
    std::cout.flush();  // or each child prints it again
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            std::exit(2);
        }
        if (pid == 0) {
            const int rc = body(i);
            std::cout.flush();
            std::_Exit(rc);
        }
        pids.push_back(pid);
    }
    bool ok = true;
    for (const pid_t pid : pids) {
        int wstatus = 0;
        while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        ok = ok && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
    }
    return ok;
}

}  // namespace chicago::bench
