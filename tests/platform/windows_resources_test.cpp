// What Windows and Explorer are told of rodheat.exe, each field against the
// fact it states: its version resource and its manifest, read back under
// Wine by Windows' own functions, and its header and imports, read by
// objdump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "built.h"
#include "files.h"
#include "process.h"
#include "wine.h"

namespace {

// The project's version as Windows compares versions: four numbers.
std::string four_part_version()
{
    std::string version = project_version();
    for (auto dots = std::count(version.begin(), version.end(), '.'); dots < 3; ++dots)
        version += ".0";
    return version;
}

// The line of a file of the tree after the one that is `before`.
std::string line_after(const char* file, const std::string& before)
{
    const std::vector<std::string> lines = lines_of(read_file(fs::path(RODHEAT_SOURCE_DIR) / file));
    const auto at = std::find(lines.begin(), lines.end(), before);
    if (at == lines.end() || at + 1 == lines.end())
        throw std::runtime_error(std::string(file) + " has no line after " + before);
    return *(at + 1);
}

// The first line of a file of the tree that starts with `start`.
std::string line_starting(const char* file, const std::string& start)
{
    for (const std::string& line : lines_of(read_file(fs::path(RODHEAT_SOURCE_DIR) / file)))
        if (line.rfind(start, 0) == 0)
            return line;
    throw std::runtime_error(std::string(file) + " has no line starting " + start);
}

// What a helper of tests/platform/windows reads of rodheat.exe, run under
// Wine in a scratch folder; a helper not built says how to build it.
Outcome read_back_by(const std::string& name)
{
    const std::string helper = helpers + "/" + name;
    const ::testing::AssertionResult there = built(helper, "windows-i686");
    if (!there)
        return {-1, "", there.message()};
    ScratchDir dir;
    return run_program({RODHEAT_WINE, helper, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine);
}

// What Explorer shows in the program's properties, read back by Windows'
// own version functions, each field against what it says: the project's
// version, the program's own file, the line the manual page names it with,
// the licence's copyright and holder, the type of an application for
// Windows NT, and a translation that finds the text (U.S. English, 0409, in
// Unicode, 04B0: the text's own language and code).
TEST(Platform, WindowsProgramCarriesItsVersion)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const fs::path program = RODHEAT_WINDOWS_PROGRAM;
    std::string description = line_after("man/rodheat.1", ".SH NAME"); // rodheat \- heat ...
    description.replace(description.find(" \\- "), 4, ": ");
    const std::string copyright = line_starting("LICENSE", "Copyright (c) ");
    const std::string holder = copyright.substr(copyright.find(' ', 14) + 1); // after the year

    const Outcome read = read_back_by("version_of.exe");
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out,
              with_crlf("FILEVERSION: " + four_part_version() + "\n"
                        + "PRODUCTVERSION: " + four_part_version() + "\n"
                        + "FILETYPE: VFT_APP\n"
                          "FILEOS: VOS_NT_WINDOWS32\n"
                          "FILEFLAGSMASK: VS_FFI_FILEFLAGSMASK\n"
                          "FILEFLAGS: 0x0\n"
                          "Translation: 0409 04B0\n"
                        + "CompanyName: " + holder + "\n" + "FileDescription: " + description + "\n"
                        + "FileVersion: " + project_version() + "\n" + "InternalName: "
                        + program.stem().string() + "\n" + "LegalCopyright: " + copyright
                        + ". MIT licence.\n" + "OriginalFilename: " + program.filename().string()
                        + "\n" + "ProductName: " + program.stem().string() + "\n"
                        + "ProductVersion: " + project_version() + "\n"));
}

// What objdump says of the program's header: the lines of `objdump -f -p`,
// with the link time in UTC.
std::vector<std::string> header_of(const fs::path& program)
{
    ScratchDir here;
    const Outcome dump =
        run_program({"env", "TZ=UTC0", RODHEAT_OBJDUMP, "-f", "-p", program.string()}, here.path());
    if (dump.status != 0)
        throw std::runtime_error("objdump cannot read " + program.string() + ": " + dump.err);
    return lines_of(dump.out);
}

// rodheat.exe runs on any Windows as it is: it imports only Windows' own
// DLLs, no C++ runtime beside it. Two builds of one source give the same
// bytes: its header holds no link time (0, the start of 1970). And it
// carries no symbols, which are no use to its users.
TEST(Platform, WindowsProgramNeedsOnlyWindowsOwnDllsAndNoLinkTimeNorSymbols)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const std::vector<std::string> header = header_of(RODHEAT_WINDOWS_PROGRAM);
    std::vector<std::string> link_times, dlls;
    for (const std::string& line : header) {
        if (line.rfind("Time/Date", 0) == 0)
            link_times.push_back(line.substr(line.find_first_not_of(" \t", 9)));
        const std::size_t dll = line.find("DLL Name: ");
        if (dll != std::string::npos) {
            std::string name = line.substr(dll + 10);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            dlls.push_back(name);
        }
    }
    EXPECT_EQ(link_times, std::vector<std::string>{"Thu Jan  1 00:00:00 1970"})
        << "the link time is in the header";

    const std::set<std::string> windows_own = {"kernel32.dll", "msvcrt.dll", "user32.dll",
                                               "advapi32.dll", "ntdll.dll"};
    EXPECT_FALSE(dlls.empty()) << "objdump found no import";
    for (const std::string& dll : dlls)
        EXPECT_EQ(windows_own.count(dll), 1u) << dll << " is no DLL of Windows' own";

    // objdump -f's flags name HAS_SYMS for a symbol table, HAS_DEBUG for
    // debugging information.
    const auto line_of_flags = std::find_if(header.begin(), header.end(), [](const std::string& l) {
        return l.find("EXEC_P") != std::string::npos;
    });
    ASSERT_NE(line_of_flags, header.end()) << "objdump -f named no flags";
    EXPECT_EQ(line_of_flags->find("HAS_SYMS"), std::string::npos) << *line_of_flags;
    EXPECT_EQ(line_of_flags->find("HAS_DEBUG"), std::string::npos) << *line_of_flags;
    EXPECT_NE(std::find(header.begin(), header.end(), "\tsymbols stripped"), header.end())
        << "the header's characteristics do not say its symbols are stripped";
}

// The attribute of an XML tag, or "(none)".
std::string attribute(const std::string& tag, const std::string& name)
{
    std::smatch m;
    if (std::regex_search(tag, m, std::regex("\\s" + name + "=\"([^\"]*)\"")))
        return m[1];
    return "(none)";
}

// The manifest Windows reads when it starts the program, found as Windows
// finds it: one, resource 1 of type RT_MANIFEST, of manifestVersion 1.0 in
// the namespace Windows reads. It asks to run as the user who starts it (so
// that Windows neither elevates the program nor redirects what it may not
// write to VirtualStore) and names Windows 7, 8, 8.1 and 10 and 11 as the
// systems it is written for, by the Ids Microsoft gives them.
TEST(Platform, WindowsProgramCarriesItsManifest)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const Outcome read = read_back_by("manifest_of.exe");
    ASSERT_EQ(read.status, 0) << read.err;

    std::vector<std::string> names;
    const std::regex header(R"((^|\n)manifest ([^\r\n]*)\r?\n)");
    for (std::sregex_iterator m(read.out.begin(), read.out.end(), header), end; m != end; ++m)
        names.push_back((*m)[2]);
    ASSERT_EQ(names, std::vector<std::string>{"1"}) << read.out;

    // What the XML says, its comments left out.
    const std::string xml = std::regex_replace(read.out, std::regex(R"(<!--[\s\S]*?-->)"), "");
    std::vector<std::string> assemblies;
    const std::regex assembly(R"(<assembly\s[^>]*>)");
    for (std::sregex_iterator m(xml.begin(), xml.end(), assembly), end; m != end; ++m)
        assemblies.push_back(attribute(m->str(), "xmlns") + ", manifestVersion "
                             + attribute(m->str(), "manifestVersion"));
    EXPECT_EQ(assemblies,
              std::vector<std::string>{"urn:schemas-microsoft-com:asm.v1, manifestVersion 1.0"})
        << xml;

    std::vector<std::string> levels;
    const std::regex level(R"(<requestedExecutionLevel\s[^>]*>)");
    for (std::sregex_iterator m(xml.begin(), xml.end(), level), end; m != end; ++m)
        levels.push_back(attribute(m->str(), "level") + ", uiAccess "
                         + attribute(m->str(), "uiAccess"));
    EXPECT_EQ(levels, std::vector<std::string>{"asInvoker, uiAccess false"}) << xml;

    std::set<std::string> systems;
    const std::regex system(R"re(<supportedOS\s+Id="\{([^}]*)\}")re");
    for (std::sregex_iterator m(xml.begin(), xml.end(), system), end; m != end; ++m)
        systems.insert((*m)[1]);
    EXPECT_EQ(systems, (std::set<std::string>{
                           "35138b9a-5d96-4fbd-8e2d-a2440225f93a", // Windows 7
                           "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", // Windows 8
                           "1f676c76-80e1-4239-95bb-83d0f6d0da78", // Windows 8.1
                           "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a", // Windows 10 and 11
                       }))
        << xml;
}

} // namespace
