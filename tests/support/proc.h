// proc.h - what a running program is doing, as /proc tells it: its
// processes, their states, the system call one sleeps in, the CPU time it
// has used; and the stopped ones sent on.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

// The fields of /proc/PID/stat after the program's name, which may hold
// spaces and parentheses itself: the third field (the state) first. Empty
// once the process is gone.
inline std::vector<std::string> stat_of(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(')');
    std::vector<std::string> fields;
    if (name_end == std::string::npos)
        return fields;
    std::istringstream rest(line.substr(name_end + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

// The state of a process: 'R' running, 'S' asleep in a system call, 'T'
// stopped by a signal, 't' stopped by a tracer, ...; 0 when it is gone.
inline char state_of(pid_t pid)
{
    const std::vector<std::string> fields = stat_of(pid);
    return fields.empty() || fields[0].empty() ? 0 : fields[0][0];
}

// The CPU time a process has used, in clock ticks (user and system, fields
// 14 and 15 of its stat); 0 when it is gone.
inline long long cpu_ticks_of(pid_t pid)
{
    const std::vector<std::string> fields = stat_of(pid);
    return fields.size() < 13 ? 0 : std::stoll(fields[11]) + std::stoll(fields[12]);
}

// The process pid and every process it started that is still there.
inline std::vector<pid_t> family_of(pid_t pid)
{
    std::vector<pid_t> family = {pid};
    for (std::size_t at = 0; at < family.size(); ++at) {
        const std::filesystem::path tasks = "/proc/" + std::to_string(family[at]) + "/task";
        std::error_code gone;
        for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
            std::ifstream children(task.path() / "children");
            for (pid_t child; children >> child;)
                family.push_back(child);
        }
    }
    return family;
}

// Whether a process of the family of pid is asleep in the system call of
// the given number, waiting for it. A tracer's stop at the call is no wait:
// the process is asleep both before and after its call is read.
inline bool blocked_in(pid_t pid, long call)
{
    for (pid_t p : family_of(pid)) {
        if (state_of(p) != 'S')
            continue;
        std::ifstream syscall("/proc/" + std::to_string(p) + "/syscall");
        long number = -1;
        if (syscall >> number && number == call && state_of(p) == 'S')
            return true;
    }
    return false;
}

// Whether a process of the family of pid is stopped, by a signal or by its
// tracer.
inline bool stopped(pid_t pid)
{
    for (pid_t p : family_of(pid)) {
        const char state = state_of(p);
        if (state == 'T' || state == 't')
            return true;
    }
    return false;
}

// The process of the program called name (as /proc/PID/comm has it) that
// runs in the folder dir, or -1: Wine starts each Windows program as a
// process of its own, apart from the one that started it.
inline pid_t program_in(const std::filesystem::path& dir, const std::string& name)
{
    std::error_code gone;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", gone)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        if (std::getline(comm, command) && command == name
            && std::filesystem::read_symlink(entry.path() / "cwd", gone) == dir)
            return static_cast<pid_t>(std::stol(pid));
    }
    return -1;
}

// The stopped processes of the family of pid go on.
inline void go_on(pid_t pid)
{
    for (pid_t p : family_of(pid))
        ::kill(p, SIGCONT);
}
