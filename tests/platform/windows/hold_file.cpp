// hold_file - holds a file as another program would, a spreadsheet program
// say, or as another run of rodheat does, for the Windows tests run under
// Wine.
//
//   hold_file FILE none|read|lock
//
// none: open for reading and writing, sharing nothing; read: the same,
// sharing it for reading only; lock: open for reading, sharing everything,
// with the lock that runs of rodheat take, one byte at 1 GiB (written here
// as a number, not taken from rodheat's sources: runs of any build of
// rodheat in one folder wait for each other there).
// Once the file is held, FILE.held appears beside it; the file is let go
// when FILE.release appears, or after a minute.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string file = argv[1], how = argv[2];
    if (how != "none" && how != "read" && how != "lock")
        return 2;
    const bool lock = how == "lock";
    const DWORD share = lock            ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                        : how == "read" ? FILE_SHARE_READ
                                        : 0;
    const HANDLE held =
        CreateFileA(file.c_str(), lock ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE, share,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return 1;
    OVERLAPPED at_1_gib{};
    at_1_gib.Offset = 1u << 30;
    if (lock && !LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at_1_gib))
        return 1;

    if (std::FILE* mark = std::fopen((file + ".held").c_str(), "w"))
        std::fclose(mark);
    for (int waited = 0; waited < 60000; waited += 20) {
        if (GetFileAttributesA((file + ".release").c_str()) != INVALID_FILE_ATTRIBUTES)
            break;
        Sleep(20);
    }
    CloseHandle(held);
    return 0;
}
