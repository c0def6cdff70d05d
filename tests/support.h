// support.h - scratch folders, files and runs of the program, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// A fresh, empty folder that is removed with everything in it at the end.
class ScratchDir {
    fs::path dir;

public:
    ScratchDir()
    {
        std::string name = (fs::temp_directory_path() / "rodheat-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder");
        dir = name;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return dir; }
    fs::path operator/(const char* name) const { return dir / name; }
};

// Works in another folder for as long as it lives: the profile file is
// always written to the current one.
class InDir {
    fs::path before = fs::current_path();

public:
    explicit InDir(const fs::path& dir) { fs::current_path(dir); }
    ~InDir() { fs::current_path(before); }
    InDir(const InDir&) = delete;
    InDir& operator=(const InDir&) = delete;
};

inline std::string read_file(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The lines of a text, each without its line end ("\n").
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text of lines, each followed by "\n": the inverse of lines_of.
inline std::string text_of(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The same text with Windows' text-mode line end, "\r\n" for "\n".
inline std::string with_crlf(const std::string& text)
{
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

struct Outcome {
    int status = -1; // the exit status, or -1 when the program did not exit
    std::string out; // what it wrote to standard output
    std::string err; // what it wrote to standard error
};

struct RunOptions {
    std::vector<std::pair<std::string, std::string>> env; // set for the run
    rlim_t file_size_limit = RLIM_INFINITY;               // bytes a written file may reach
    int flock_error = 0; // flock fails with this, as on a file system without locks
    int closed = -1;     // standard input, output or error (0, 1, 2) closed for the run
    uid_t user = 0;      // when not 0, the run is this user's, and of the group of that number
};

// The machine the tests are built for, as seccomp names it: a filter must
// know which system call numbers it reads.
#if defined(__x86_64__)
constexpr std::uint32_t seccomp_arch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr std::uint32_t seccomp_arch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr std::uint32_t seccomp_arch = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t seccomp_arch = 0; // unknown: refuse_flock fails
#endif

// Makes every flock of this process and what it runs fail with error. A
// system call of another machine than the one built for ends the process.
inline bool refuse_flock(int error)
{
    if (seccomp_arch == 0)
        return false;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, seccomp_arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K,
                 SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A run of argv[0] with argv in the folder dir, with no standard input, that
// goes on while the test does; what it prints is caught in files (a pipe
// could be held open by programs it leaves behind, such as a Wine server).
class Started {
    ScratchDir capture;
    pid_t pid = -1;
    int err_pipe[2] = {-1, -1}; // standard error, where written files are limited

public:
    Started(const std::vector<std::string>& argv, const fs::path& dir,
            const RunOptions& options = {})
    {
        const std::string out = (capture / "out").string(), err = (capture / "err").string();
        // A file-size limit holds for every file the program writes, a
        // capture file too; a pipe stands in for the terminal, which it
        // does not limit.
        const bool limited = options.file_size_limit != RLIM_INFINITY;
        if (limited && ::pipe(err_pipe) != 0)
            throw std::runtime_error("cannot make a pipe");
        pid = ::fork();
        if (pid != 0) {
            if (limited)
                ::close(err_pipe[1]);
            return;
        }
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e =
            limited ? err_pipe[1] : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0
            || ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        for (int fd : {in, o, e})
            if (fd > 2)
                ::close(fd);
        for (const auto& [name, value] : options.env)
            ::setenv(name.c_str(), value.c_str(), 1);
        if (limited) {
            // As a shell's `ulimit -f` sets it: SIGXFSZ keeps its default
            // action, which ends a program that does not deal with it.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{options.file_size_limit, options.file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.flock_error != 0 && !refuse_flock(options.flock_error))
            ::_exit(127);
        if (options.closed >= 0)
            ::close(options.closed);
        if (options.user != 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(options.user) != 0
                || ::setuid(options.user) != 0))
            ::_exit(127);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started()
    {
        if (pid > 0)
            finish();
    }

    // Whether it is still running.
    bool running() const
    {
        siginfo_t info{};
        return pid > 0 && ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0
               && info.si_pid == 0;
    }

    // Whether it ends within the given seconds; if not, it is killed.
    bool ends_within(double seconds)
    {
        for (double waited = 0; running(); waited += 0.01) {
            if (waited >= seconds) {
                ::kill(pid, SIGKILL);
                return false;
            }
            ::usleep(10000);
        }
        return true;
    }

    // Waits for it to end.
    Outcome finish()
    {
        Outcome outcome;
        int wstatus = 0;
        if (pid > 0 && ::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
            outcome.status = WEXITSTATUS(wstatus);
        pid = -1;
        outcome.out = read_file(capture / "out");
        if (err_pipe[0] < 0)
            outcome.err = read_file(capture / "err");
        else {
            char text[4096];
            for (ssize_t n; (n = ::read(err_pipe[0], text, sizeof text)) > 0;)
                outcome.err.append(text, static_cast<std::size_t>(n));
            ::close(err_pipe[0]);
            err_pipe[0] = -1;
        }
        return outcome;
    }
};

inline Outcome run_program(const std::vector<std::string>& argv, const fs::path& dir,
                           const RunOptions& options = {})
{
    return Started(argv, dir, options).finish();
}

// n runs of argv started together in the folder dir, each waited for.
inline std::vector<Outcome> run_together(int n, const std::vector<std::string>& argv,
                                         const fs::path& dir, const RunOptions& options = {})
{
    std::vector<std::unique_ptr<Started>> runs;
    for (int i = 0; i < n; ++i)
        runs.push_back(std::make_unique<Started>(argv, dir, options));
    std::vector<Outcome> outcomes;
    for (auto& run : runs)
        outcomes.push_back(run->finish());
    return outcomes;
}

// A command line and what a program must answer to it.
struct Answer {
    std::vector<std::string> args;
    int status;
    const char* out; // the start of standard output
    std::string err; // the whole of standard error
};

// Runs program with each of answers' command lines in the folder dir.
inline void expect_answers(const std::string& program, const std::vector<Answer>& answers,
                           const fs::path& dir)
{
    for (const auto& a : answers) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), a.args.begin(), a.args.end());
        const Outcome run = run_program(argv, dir);
        EXPECT_EQ(run.status, a.status) << a.args[0];
        EXPECT_EQ(run.out.substr(0, std::string(a.out).size()), a.out) << a.args[0];
        EXPECT_EQ(run.err, a.err) << a.args[0];
    }
}
