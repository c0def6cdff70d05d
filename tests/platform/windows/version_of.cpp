// version_of - prints the version resource of a Windows program as Explorer
// reads it, one field a line, for the Windows tests run under Wine: the
// version in numbers first (FILEVERSION and PRODUCTVERSION, as Windows
// compares versions), the file's type and system by the names Windows' own
// headers give them, the language and code page of each translation, then
// the text fields as the first translation finds them.
//
//   version_of PROGRAM.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A fixed field's value by its name in Windows' headers, or as a number.
void print_named(const char* field, DWORD value, DWORD named, const char* name)
{
    if (value == named)
        std::printf("%s: %s\n", field, name);
    else
        std::printf("%s: 0x%lx\n", field, static_cast<unsigned long>(value));
}

} // namespace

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
    print_named("FILETYPE", fixed->dwFileType, VFT_APP, "VFT_APP");
    print_named("FILEOS", fixed->dwFileOS, VOS_NT_WINDOWS32, "VOS_NT_WINDOWS32");
    // The mask says which of the flags' bits mean anything: all that Windows
    // defines, so that none reads as unknown.
    print_named("FILEFLAGSMASK", fixed->dwFileFlagsMask, VS_FFI_FILEFLAGSMASK,
                "VS_FFI_FILEFLAGSMASK");
    std::printf("FILEFLAGS: 0x%lx\n",
                static_cast<unsigned long>(fixed->dwFileFlags & fixed->dwFileFlagsMask));

    // The translations say under which language and code page the text
    // stands: Explorer finds the text through them.
    struct Translation {
        WORD language, code_page;
    };
    Translation* translations = nullptr;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &length)
        || length < sizeof *translations)
        return 1;
    for (UINT t = 0; t < length / sizeof *translations; ++t)
        std::printf("Translation: %04X %04X\n", translations[t].language,
                    translations[t].code_page);

    char block[32];
    std::snprintf(block, sizeof block, "\\StringFileInfo\\%04X%04X\\", translations[0].language,
                  translations[0].code_page);
    for (const char* field :
         {"CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
          "OriginalFilename", "ProductName", "ProductVersion"}) {
        char* value = nullptr;
        const std::string path = block + std::string(field);
        if (VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            std::printf("%s: %s\n", field, value);
    }
    return 0;
}
