// version_of - prints the version resource of a Windows program as Explorer
// reads it, one field a line, for the Windows tests run under Wine.
//
//   version_of PROGRAM.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
    std::vector<char> info(size);
    if (size == 0 || !GetFileVersionInfoA(argv[1], 0, size, info.data()))
        return 1;
    for (const char* field : {"ProductName", "FileDescription", "FileVersion", "ProductVersion",
                              "LegalCopyright", "OriginalFilename"}) {
        char* value = nullptr;
        UINT length = 0;
        const std::string path = std::string("\\StringFileInfo\\040904B0\\") + field;
        if (VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            std::printf("%s: %s\n", field, value);
    }
    return 0;
}
