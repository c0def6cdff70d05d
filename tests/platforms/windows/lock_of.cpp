// lock_of - tells whether a run of rodheat holds its turn at a profile file,
// as the next run would find it, for the Windows tests run under Wine.
//
//   lock_of FILE
//
// Prints "locked" when another holds the lock that runs take turns with,
// "free" when this could take it (and lets it go at once); exits 2 when the
// file cannot be opened.
#include <windows.h>

#include <cstdio>

#include "windows_user.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const HANDLE file =
        CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    OVERLAPPED turn{};
    turn.Offset = profile_lock_offset;
    const bool free =
        LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &turn);
    if (free)
        UnlockFileEx(file, 0, 1, 0, &turn);
    CloseHandle(file);
    std::puts(free ? "free" : "locked");
    return 0;
}
