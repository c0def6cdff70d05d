// windows_user.h - what Windows tells of a profile file that cannot be
// written, for the words its user is told, and a window that stays to be
// read.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // no min and max macros to stand in for std::min and std::max
#endif
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "profile_lock.h"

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

// What stands in the way where the C library says "Permission denied",
// which it says for every file it may not write: a folder in the file's
// place, the read-only attribute, or another program that holds the file,
// sharing it for reading at most (as spreadsheet programs do) or locking it.
enum class Refusal { folder, read_only, held, unknown };

inline Refusal refusal_of(const char* file)
{
    const DWORD attributes = GetFileAttributesA(file);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Refusal::unknown;
    // A folder first: a read-only folder is a folder all the same.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Refusal::folder;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return Refusal::read_only;

    const HANDLE probe =
        CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Refusal::held
                                                                                 : Refusal::unknown;
    }
    // Locked rows: this run's own lock stands past them, and is let go
    // before the failure is said, so any lock below it is another program's.
    OVERLAPPED rows{};
    bool locked = false;
    if (LockFileEx(probe, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   profile_lock_offset, 0, &rows))
        UnlockFileEx(probe, 0, profile_lock_offset, 0, &rows);
    else
        locked = GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(probe);
    return locked ? Refusal::held : Refusal::unknown;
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
