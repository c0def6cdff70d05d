// process.h - a program run for real in a folder, and what it printed. The
// conditions a run may be started under are the standard tools' own: prlimit
// for a file-size limit, setpriv for another user, strace's fault injection
// for a system call that fails or stops it. What it does meanwhile, /proc
// tells (proc.h).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "files.h"
#include "proc.h"

extern char** environ;

struct Outcome {
    int status = -1; // the exit status, or -1 when the program did not exit
    std::string out; // what it wrote to standard output
    std::string err; // what it wrote to standard error
};

using Command = std::vector<std::string>;

// A command line, and what runs it: `under(prefix, argv)` is argv run by the
// command prefix, which ends by starting it.
inline Command under(Command prefix, const Command& argv)
{
    prefix.insert(prefix.end(), argv.begin(), argv.end());
    return prefix;
}

// A limit to the size of every file the run writes, as a shell's `ulimit -f`
// sets it: SIGXFSZ keeps its default action, which ends a program that does
// not deal with it.
inline Command file_size_limit(std::uintmax_t bytes)
{
    const std::string n = std::to_string(bytes);
    return {"prlimit", "--fsize=" + n + ":" + n, "--"};
}

// strace, saying nothing, injecting a fault into the run's calls of one kind
// (see strace's -e inject), or with `file` into its calls on that file
// alone. LeakSanitizer cannot work under a tracer: a sanitized run under
// strace leaves its leaks to the tests that run it plainly.
inline Command strace_injecting(const std::string& call, const std::string& fault,
                                const fs::path& file = {})
{
    Command strace = {"env",      "LSAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-o",
                      "/dev/null"};
    if (!file.empty())
        strace.insert(strace.end(), {"-P", fs::absolute(file).string()});
    strace.insert(strace.end(),
                  {"-e", "trace=" + call, "-e", "inject=" + call + ":" + fault, "--"});
    return strace;
}

// The run's every flock fails with the error named (ENOLCK, EOPNOTSUPP), as
// on a file system without locks.
inline Command failing_flock(const std::string& error)
{
    return strace_injecting("flock", "error=" + error);
}

// The run stops (SIGSTOP) once its first write to the file is made: it can
// then be looked at mid-run, and goes on with SIGCONT.
inline Command stopped_after_first_write_to(const fs::path& file)
{
    return strace_injecting("write", "signal=SIGSTOP:when=1", file);
}

// Whether a run so started (or its Windows program, whose writes strace
// stops as well) has made its first write to the file and stopped there:
// the file holds something, and the run is stopped, for good or at a
// tracer's stop just before the signal's.
inline bool stopped_after_its_first_write(pid_t pid, const fs::path& file)
{
    std::error_code none;
    return fs::file_size(file, none) > 0 && !none && stopped(pid);
}

// The run is the given user's, in the group of the same name's number.
inline Command as_user(const std::string& user, const std::string& group)
{
    return {"setpriv", "--reuid=" + user, "--regid=" + group, "--clear-groups", "--"};
}

struct RunOptions {
    std::vector<std::pair<std::string, std::string>> env; // set for the run
    int closed = -1; // standard input, output or error (0, 1, 2) closed for the run
};

// A run of argv in the folder dir, with no standard input, that goes on while
// the test does. What it prints comes through pipes, read as it goes and to
// their end once it has exited: a program it leaves behind (a Wine server)
// may hold them open after that.
class Started {
    pid_t pid = -1;
    int exited = -1; // a descriptor of the process, readable once it has ended
    int out = -1, err = -1;
    Outcome outcome;

    // Reads what is there; closes the pipe at its end.
    static void drain(int& fd, std::string& text)
    {
        char chunk[4096];
        ssize_t n;
        while (fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) != 0) {
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            text.append(chunk, static_cast<std::size_t>(n));
        }
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

public:
    Started(const Command& argv, const fs::path& dir, const RunOptions& options = {})
    {
        int out_pipe[2], err_pipe[2];
        if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make a pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
        if (options.closed >= 0)
            posix_spawn_file_actions_addclose(&actions, options.closed);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

        // Signals as a shell leaves them: a test may ignore SIGXFSZ for itself.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGXFSZ);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

        std::vector<std::string> env_text;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& [name, value] : options.env)
                replaced = replaced || entry.rfind(name + "=", 0) == 0;
            if (!replaced)
                env_text.push_back(entry);
        }
        for (const auto& [name, value] : options.env)
            env_text.push_back(name + "=" + value);
        std::vector<char*> args, env;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (auto& e : env_text)
            env.push_back(e.data());
        env.push_back(nullptr);

        const int error =
            ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(out_pipe[1]);
        ::close(err_pipe[1]);
        out = out_pipe[0];
        err = err_pipe[0];
        for (int fd : {out, err})
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        if (error != 0) {
            pid = -1;
            drain(out, outcome.out);
            drain(err, outcome.err);
            throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
        }
        exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (exited < 0)
            throw std::runtime_error("cannot follow the run: " + std::string(std::strerror(errno)));
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started()
    {
        if (pid > 0) {
            go_on(pid);
            finish();
        }
    }

    pid_t id() const { return pid; }

    // What it has printed so far, as far as wait_for has read it: an event
    // may be a line it prints.
    const Outcome& so_far() const { return outcome; }

    // Waits until it has ended, or until the event is there, whichever comes
    // first; true for the event. Meanwhile what it prints is read.
    template <class Event> bool wait_for(Event event)
    {
        for (;;) {
            if (event())
                return true;
            pollfd fds[] = {{exited, POLLIN, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
            ::poll(fds, 3, 1);
            drain(out, outcome.out);
            drain(err, outcome.err);
            if ((fds[0].revents & POLLIN) != 0)
                return event();
        }
    }

    // Whether it has ended.
    bool ended() const
    {
        pollfd fd = {exited, POLLIN, 0};
        return ::poll(&fd, 1, 0) == 1;
    }

    // Waits for it to end.
    Outcome finish()
    {
        wait_for([] { return false; });
        int wstatus = 0;
        if (::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
            outcome.status = WEXITSTATUS(wstatus);
        pid = -1;
        ::close(exited);
        drain(out, outcome.out);
        drain(err, outcome.err);
        if (out >= 0)
            ::close(out);
        if (err >= 0)
            ::close(err);
        out = err = -1;
        return outcome;
    }
};

inline Outcome run_program(const Command& argv, const fs::path& dir, const RunOptions& options = {})
{
    return Started(argv, dir, options).finish();
}

// n runs of argv started together in the folder dir, each waited for.
inline std::vector<Outcome> run_together(int n, const Command& argv, const fs::path& dir,
                                         const RunOptions& options = {})
{
    std::vector<std::unique_ptr<Started>> runs;
    for (int i = 0; i < n; ++i)
        runs.push_back(std::make_unique<Started>(argv, dir, options));
    std::vector<Outcome> outcomes;
    for (auto& run : runs)
        outcomes.push_back(run->finish());
    return outcomes;
}
