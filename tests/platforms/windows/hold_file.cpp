// hold_file - holds a file as another program would, a spreadsheet program
// say, for the Windows tests run under Wine.
//
//   hold_file FILE none|read
//
// none: open for reading and writing, sharing nothing; read: the same,
// sharing it for reading only.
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
    if (how != "none" && how != "read")
        return 2;
    const DWORD share = how == "none" ? 0 : FILE_SHARE_READ;
    const HANDLE held = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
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
