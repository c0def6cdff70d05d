// windows_user.h - what a Windows user is told when the profile file cannot
// be written: the cause in Windows' terms, in a window that stays to be read.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // no min and max macros to stand in for std::min and std::max
#endif
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

// Where a run's lock on the profile file stands: one byte at 1 GiB, far past
// the rows (Windows' locks are mandatory, so one over the rows would refuse
// the run's own writes).
constexpr DWORD profile_lock_offset = 1u << 30;

// The folder a file stands in, by its full path, as Explorer's address bar
// shows it: a double-clicked program runs in its own folder, which its user
// may not know by name.
inline std::string folder_of(const char* file)
{
    std::string path(GetFullPathNameA(file, 0, nullptr, nullptr), '\0');
    char* name = nullptr;
    const DWORD length =
        path.empty() ? 0 : GetFullPathNameA(file, static_cast<DWORD>(path.size()), &path[0], &name);
    if (length == 0 || length >= path.size() || name == nullptr || name == path.data())
        return "the current folder";
    // The root of a drive keeps its backslash: "C:\", not "C:".
    const auto before_name = static_cast<std::size_t>(name - path.data());
    const bool root = before_name == 3 && path[1] == ':';
    path.resize(root ? before_name : before_name - 1);
    return path;
}

// The C library says "Permission denied" for every file it may not write,
// which tells a Windows user nothing. The file itself tells the cause: a
// folder in its place, the read-only attribute, or another program that holds
// it, sharing it for reading at most (as spreadsheet programs do) or locking
// it. Any other failure keeps the system's reason. Each line fits a console
// window of 80 columns, but for the folder's path.
inline std::string windows_reason(const char* file, const std::error_code& why)
{
    if (why != std::errc::permission_denied)
        return why.message();
    const DWORD attributes = GetFileAttributesA(file);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return why.message();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "it is a folder in " + folder_of(file) + "; rename or move it";
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return "the file is read-only";

    const char* held = "another program has it open; close it there";
    const HANDLE probe =
        CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? held
                                                                                 : why.message();
    }
    // Locked rows: this run's own lock stands past them, so any lock below
    // it is another program's.
    OVERLAPPED rows{};
    bool locked = false;
    if (LockFileEx(probe, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   profile_lock_offset, 0, &rows))
        UnlockFileEx(probe, 0, profile_lock_offset, 0, &rows);
    else
        locked = GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(probe);
    return locked ? held : why.message();
}

// A console program started from Explorer gets a console window of its own,
// which closes the moment the program ends: a failure's line would be gone
// before anyone read it, and the rows of an earlier run taken for this
// one's. There, and only there (no other process shares the console, and
// its input is that console), the window waits for Enter.
inline void keep_the_window_for_reading()
{
    DWORD processes[2];
    DWORD mode = 0;
    if (GetConsoleProcessList(processes, 2) != 1
        || !GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode))
        return;
    std::fputs("Press Enter to close this window.\n", stderr);
    std::fflush(stderr);
    for (int c = std::getchar(); c != EOF && c != '\n';)
        c = std::getchar();
}
