// lock_of - tells whether a run of rodheat holds its turn at a profile file,
// as the next run would find it, and whether it leaves the rows free, for
// the Windows tests run under Wine.
//
//   lock_of FILE
//
// Prints "turn locked" when another holds the lock that runs take turns
// with, one byte at 1 GiB, "turn free" when this could take it; then "rows
// free" when this could lock the first rows, which the turn must not hold
// (Windows' locks are mandatory), "rows locked" when not. What it locks it
// lets go at once. Exits 2 when the file cannot be opened.
//
// The turn's place is written here as a number, not taken from rodheat's
// sources: runs of any build of rodheat in one folder take turns there.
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
    std::puts(free_at(file, 1u << 30, 1) ? "turn free" : "turn locked");
    std::puts(free_at(file, 0, 1u << 20) ? "rows free" : "rows locked");
    CloseHandle(file);
    return 0;
}
