#pragma once
// A program run as a child process, for tests of what only a real process
// shows: exit codes, signals, children of its own. Its standard output and
// error go to one pipe that the test reads; it runs in a process group of
// its own, which the destructor kills (and reaps) if anything of it is
// left. The test process becomes a subreaper: what the child forks and
// leaves behind is reparented to the test, not to init, so that no
// orphaned-group rule ends it and it stays visible. Waits are bounded by
// poll() timeouts on the pipe, never by sleeping.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

class ChildProcess {
public:
    // `environment`: variables to set over the test's own; an empty value unsets one.
    explicit ChildProcess(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {}) {
        std::map<std::string, std::string> variables;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const size_t equals = entry.find('=');
            if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        for (const auto& [name, value] : environment) {
            if (value.empty()) {
                variables.erase(name);
            } else {
                variables[name] = value;
            }
        }
        std::vector<std::string> entries;
        for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
        std::vector<char*> argv, envp;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : entries) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            ::dup2(fds[1], STDOUT_FILENO);
            ::dup2(fds[1], STDERR_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::setpgid(pid_, pid_);
        ::close(fds[1]);
        output_fd_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            if (!status_) ::waitpid(pid_, nullptr, 0);
            while (::waitpid(-pid_, nullptr, 0) > 0 || errno == EINTR) {
            }
        }
        if (output_fd_ >= 0) ::close(output_fd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int number) const { ::kill(pid_, number); }
    void signalGroup(int number) const { ::kill(-pid_, number); }
    const std::string& output() const { return output_; }

    // Reads output until `text` has appeared; false if it did not within `seconds`.
    bool waitForOutput(const std::string& text, double seconds) {
        const auto deadline =
            clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
        while (output_.find(text) == std::string::npos) {
            if (!readSome(deadline)) return false;
        }
        return true;
    }

    // Reads what comes for `seconds`, letting the child run on meanwhile.
    void readFor(double seconds) {
        const auto deadline =
            clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
        while (readSome(deadline)) {
        }
    }

    // Reads until every process holding the output (the child and anything
    // it forked) has closed it, then reaps the child. Its wait status, or
    // nothing if the output stayed open for `seconds`.
    std::optional<int> waitForExit(double seconds) {
        const auto deadline =
            clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
        while (readSome(deadline)) {
        }
        if (!closed_) return std::nullopt;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = status;
        return status_;
    }

private:
    using clock = std::chrono::steady_clock;

    // False at the end of the output or at the deadline.
    bool readSome(clock::time_point deadline) {
        if (closed_ || output_fd_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return false;
        pollfd p{output_fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) return true;
        if (ready <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(output_fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        output_.append(buffer, size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int output_fd_ = -1;
    std::string output_;
    bool closed_ = false;
    std::optional<int> status_;
};
