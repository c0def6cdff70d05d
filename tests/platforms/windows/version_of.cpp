// version_of - prints the version resource of a Windows program as Explorer
// reads it, one field a line, for the Windows tests run under Wine: the
// version in numbers first (FILEVERSION and PRODUCTVERSION, as Windows
// compares versions), then the text fields.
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

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length)
        || length < sizeof *fixed || fixed->dwSignature != 0xFEEF04BD)
        return 1;
    // Each part of a version is a 16-bit word of the two 32-bit ones.
    const auto print_version = [](const char* field, DWORD high, DWORD low) {
        std::printf("%s: %u.%u.%u.%u\n", field, static_cast<unsigned>(HIWORD(high)),
                    static_cast<unsigned>(LOWORD(high)), static_cast<unsigned>(HIWORD(low)),
                    static_cast<unsigned>(LOWORD(low)));
    };
    print_version("FILEVERSION", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    print_version("PRODUCTVERSION", fixed->dwProductVersionMS, fixed->dwProductVersionLS);

    for (const char* field : {"ProductName", "FileDescription", "FileVersion", "ProductVersion",
                              "LegalCopyright", "OriginalFilename"}) {
        char* value = nullptr;
        const std::string path = std::string("\\StringFileInfo\\040904B0\\") + field;
        if (VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            std::printf("%s: %s\n", field, value);
    }
    return 0;
}
