#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

extern char** environ;

namespace chicago::testing {

namespace {

// Between fork and exec only async-signal-safe calls: everything the child
// needs is prepared before the fork.
[[noreturn]] void ChildFails(const char* what)
{
    const char* reason = std::strerror(errno);
    const char prefix[] = "child process: ";
    [[maybe_unused]] ssize_t n = write(2, prefix, sizeof prefix - 1);
    n = write(2, what, std::strlen(what));
    n = write(2, ": ", 2);
    n = write(2, reason, std::strlen(reason));
    n = write(2, "\n", 1);
    _exit(127);
}

std::vector<std::string> ChangedEnvironment(const TChildOptions& options)
{
    std::vector<std::string> order;
    std::map<std::string, std::string> values;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::size_t eq = entry.find('=');
        const std::string name = entry.substr(0, eq);
        if (values.emplace(name, entry).second)
            order.push_back(name);
    }
    for (const auto& [name, value] : options.environment) {
        if (value) {
            if (values.find(name) == values.end())
                order.push_back(name);
            values[name] = name + "=" + *value;
        } else {
            values.erase(name);
        }
    }
    std::vector<std::string> out;
    for (const std::string& name : order)
        if (const auto it = values.find(name); it != values.end())
            out.push_back(it->second);
    return out;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> p;
    for (std::string& t : texts)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

// Reads both pipes to their end, side by side, so that neither fills up
// while the other is waited on.
// A child still running at the deadline is killed, and its pipes read to
// their end all the same.
void Collect(int outFd, int errFd, std::string& out, std::string& err, pid_t pid,
             std::optional<int> timeoutSeconds, bool& timedOut)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* texts[2] = {&out, &err};
    int open = (outFd >= 0) + (errFd >= 0);
    char buffer[65536];
    using TClock = std::chrono::steady_clock;
    const TClock::time_point deadline = TClock::now() + std::chrono::seconds(timeoutSeconds.value_or(0));
    while (open > 0) {
        int wait = -1;
        if (timeoutSeconds && !timedOut) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
            wait = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        const int ready = poll(fds, 2, wait);
        if (ready == 0 && wait >= 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            continue;
        }
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

std::vector<std::pair<std::string, std::optional<std::string>>> LocaleEnvironment(const std::string& locale)
{
    return {{"LC_NUMERIC", std::nullopt}, {"LANG", std::nullopt}, {"LC_ALL", locale}};
}

TChildRun RunChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const TChildOptions& options)
{
    TChildRun run;
    std::string path = program.string();
    std::vector<std::string> argTexts{path};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(argTexts);
    std::vector<std::string> envTexts = ChangedEnvironment(options);
    std::vector<char*> envp = Pointers(envTexts);
    const std::string directory = options.workingDirectory.string();
    const std::string stdinPath = options.stdinFrom ? options.stdinFrom->string() : "/dev/null";
    const std::string stdoutPath = options.stdoutTo ? options.stdoutTo->string() : "";
    rlimit limit{};
    if (options.addressSpaceLimit)
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*options.addressSpaceLimit);

    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    if ((!options.stdoutTo && pipe2(outPipe, O_CLOEXEC) != 0) || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        for (int fd : {outPipe[0], outPipe[1]})
            if (fd >= 0)
                close(fd);
        return run;
    }

    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(errPipe[1], 2) < 0)
            _exit(127);
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            ChildFails("chdir");
        const int in = open(stdinPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0 || dup2(in, 0) < 0)
            ChildFails("standard input");
        const int out = options.stdoutTo ? open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                                         : outPipe[1];
        if (out < 0 || dup2(out, 1) < 0)
            ChildFails("standard output");
        if (options.addressSpaceLimit && setrlimit(RLIMIT_AS, &limit) != 0)
            ChildFails("setrlimit");
        execve(path.c_str(), argv.data(), envp.data());
        ChildFails("execve");
    }
    for (int fd : {outPipe[1], errPipe[1]})
        if (fd >= 0)
            close(fd);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        for (int fd : {outPipe[0], errPipe[0]})
            if (fd >= 0)
                close(fd);
        return run;
    }
    Collect(outPipe[0], errPipe[0], run.out, run.err, pid, options.timeoutSeconds, run.timedOut);

    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != pid) {
        ADD_FAILURE() << "waitpid: " << std::strerror(errno);
        return run;
    }
    run.exited = WIFEXITED(status);
    run.exitStatus = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.status = run.exited ? run.exitStatus : 128 + run.signal;
    return run;
}

}  // namespace chicago::testing
