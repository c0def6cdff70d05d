// manifest_of - prints the manifests of a Windows program as Windows finds
// them when it starts it, for the Windows tests run under Wine: each
// resource of type RT_MANIFEST, a line with its number, then its text.
//
//   manifest_of PROGRAM.exe
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

BOOL CALLBACK print_manifest(HMODULE program, LPCSTR type, LPSTR name, LONG_PTR)
{
    if (!IS_INTRESOURCE(name)) {
        std::printf("manifest %s\n", name);
        return TRUE;
    }
    std::printf("manifest %u\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)));
    const HRSRC found = FindResourceA(program, name, type);
    const HGLOBAL loaded = found != nullptr ? LoadResource(program, found) : nullptr;
    const void* text = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (text != nullptr)
        std::fwrite(text, 1, SizeofResource(program, found), stdout);
    std::printf("\n");
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const HMODULE program =
        LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (program == nullptr)
        return 1;
    // A program without any manifest is no failure here: it prints nothing.
    EnumResourceNamesA(program, RT_MANIFEST, print_manifest, 0);
    FreeLibrary(program);
    return 0;
}
