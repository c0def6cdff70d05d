// lock_of - tells whether a run of rodheat holds its lock on a profile file,
// as the next run would find it, and whether it leaves the rows unlocked, for
// the Windows tests run under Wine.
//
//   lock_of FILE
//
// Prints "lock taken" when another holds the lock that runs of rodheat wait
// for each other with, one byte at 1 GiB, "lock free" when this could take
// it; then "rows unlocked" when this could lock the first rows, which the
// lock must leave alone (Windows' locks are mandatory), "rows locked" when
// not. What it locks it lets go at once. Exits 2 when the file cannot be
// opened.
//
// The lock's place is written here as a number, not taken from rodheat's
// sources: runs of any build of rodheat in one folder wait for each other
// there.
#include <windows.h>

#include <cstdio>

namespace {

bool free_at(HANDLE file, DWORD offset, DWORD bytes)
{
    OVERLAPPED at{};
    at.Offset = offset;
    const bool free =
        LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, bytes, 0, &at);
    if (free)
        UnlockFileEx(file, 0, bytes, 0, &at);
    return free;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const HANDLE file =
        CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    std::puts(free_at(file, 1u << 30, 1) ? "lock free" : "lock taken");
    std::puts(free_at(file, 0, 1u << 20) ? "rows unlocked" : "rows locked");
    CloseHandle(file);
    return 0;
}
