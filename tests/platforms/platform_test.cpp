// The same rod on the other platforms the program is built for: the 32-bit
// x87 program and the 32-bit Windows console program must write the very
// bytes of the approved profile file (Windows with its own line end). The
// Windows program is run under Wine as its users run it: from a console, by
// a double-click in a window of its own, and from the zip they download.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "files.h"
#include "process.h"

namespace {

// Whether the program of a preset is there; a test without it stops at once.
::testing::AssertionResult built(const char* program, const char* preset)
{
    if (fs::exists(program))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << program << " is missing: build it with\n  cmake --preset " << preset
           << " && cmake --build --preset " << preset << " --target package";
}

#ifdef RODHEAT_X87_PROGRAM
TEST(Platform, X87ProgramWritesTheSameBytesAndSaysWhenItCannot)
{
    ASSERT_TRUE(built(RODHEAT_X87_PROGRAM, "x87"));
    ScratchDir dir;
    write_file(dir / "Zapis.txt", "an earlier run\n");
    const Outcome run = run_program({RODHEAT_X87_PROGRAM}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(dir / "Zapis.txt"), approved_profile());

    // A folder in the file's place: the Linux words, and no prompt.
    ScratchDir folder;
    fs::create_directory(folder / "Zapis.txt");
    const Outcome refused = run_program({RODHEAT_X87_PROGRAM}, folder.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "rodheat: cannot write Zapis.txt: Is a directory\n");
}
#endif

#ifdef RODHEAT_WINDOWS_PROGRAM
// Under Wine. Wine talks about itself on standard error (when it sets up a
// prefix, say), so the program's own is the end of it.
const RunOptions wine{{{"WINEPREFIX", RODHEAT_WINEPREFIX},
                       {"WINEDEBUG", "-all"},
                       {"WINEDLLOVERRIDES", "mscoree,mshtml="}}};

const std::string helpers = RODHEAT_WINDOWS_HELPERS;

// The program's own part of what Wine and the program wrote on standard
// error: its last lines, as many as expected has.
std::string own_part(const std::string& err, const std::string& expected)
{
    return err.size() >= expected.size() ? err.substr(err.size() - expected.size()) : err;
}

// The Windows name Wine gives a folder: drive Z: is the root of the file
// system.
std::string windows_path(const fs::path& folder)
{
    std::string path = "Z:" + folder.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A line the Windows program says, as tests/approved keeps it, with its
// line end: the one that holds the given words, with FOLDER the folder's
// Windows name. The README's and README.txt's messages are checked
// against the same list.
std::string windows_line(const std::string& words, const fs::path& folder = {})
{
    std::string found;
    for (std::string line : lines_of(approved("rodheat-windows-messages.txt"))) {
        if (line.find(words) == std::string::npos)
            continue;
        if (!found.empty())
            throw std::runtime_error("more than one approved Windows line says '" + words + "'");
        const std::size_t at = line.find("FOLDER");
        if (at != std::string::npos)
            line.replace(at, 6, windows_path(folder));
        found = line + "\r\n";
    }
    if (found.empty())
        throw std::runtime_error("no approved Windows line says '" + words + "'");
    return found;
}

// The Wine server of the tests' prefix, started afresh for a test and ended
// with every Wine program still running when the test is over, so that a
// run that waits for ever by mistake does not hold the test. Started apart
// from the runs, it is neither traced nor limited along with them; and a
// window it shows goes to the display its first windowed program names.
class WineSession {
    static void wineserver(const char* option)
    {
        ScratchDir here;
        run_program({RODHEAT_WINESERVER, option}, here.path(), wine);
    }

public:
    // A session whose windows go to the display options name, if any.
    explicit WineSession(const RunOptions& options = wine)
    {
        wineserver("-k");
        wineserver("-w");
        // A new prefix is set up by the first program run in it, and the
        // first program of a server starts Wine's own services, which live
        // as long as the server: both before the runs, untraced.
        ScratchDir here;
        if (!fs::exists(fs::path(RODHEAT_WINEPREFIX) / "system.reg"))
            run_program({RODHEAT_WINE, "cmd.exe", "/c", "exit"}, here.path(), wine);
        wineserver("-p"); // returns once the server is up
        run_program({RODHEAT_WINE, "cmd.exe", "/c", "exit"}, here.path(), options);
    }
    ~WineSession()
    {
        wineserver("-k");
        wineserver("-w");
    }
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;
};

// A run's lines, each without its line end.
std::vector<std::string> lines_said(const Started& run)
{
    std::vector<std::string> lines = lines_of(run.so_far().out);
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    return lines;
}

std::size_t times_said(const Started& run, const std::string& line)
{
    const std::vector<std::string> lines = lines_said(run);
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Whether a process of the family of pid, the Windows program that the
// command line names, is stopped (by a signal or its tracer).
bool stopped(pid_t pid)
{
    for (pid_t p : family_of(pid)) {
        const char state = state_of(p);
        if (state == 'T' || state == 't')
            return true;
    }
    return false;
}

// The process of the Windows program name that runs in the folder dir, or
// -1: Wine starts each Windows program as a process of its own, apart from
// the one that started it.
pid_t program_in(const fs::path& dir, const std::string& name)
{
    std::error_code gone;
    for (const auto& entry : fs::directory_iterator("/proc", gone)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        if (std::getline(comm, command) && command == name
            && fs::read_symlink(entry.path() / "cwd", gone) == dir)
            return static_cast<pid_t>(std::stol(pid));
    }
    return -1;
}

// Whether a Windows program holds its turn at the profile file in dir, as
// the next run would find it, and leaves its rows free.
std::string lock_of(const fs::path& dir, const RunOptions& options = wine)
{
    const Outcome probe =
        run_program({RODHEAT_WINE, helpers + "/lock_of.exe", "Zapis.txt"}, dir, options);
    return probe.status == 0 ? probe.out : "no answer: " + std::to_string(probe.status);
}

// A fault for every write to one file of the run and the programs it starts
// (writes to other files go through): Wine writes with all three calls.
Command strace_writes_to(const fs::path& file, const std::string& fault)
{
    return strace_injecting("write,pwrite64,writev", fault, file);
}

TEST(Platform, WindowsProgramWritesTheSameRowsAndSaysWhenItCannot)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    ScratchDir dir;
    write_file(dir / "Zapis.txt", "an earlier run\r\n");
    const Outcome run = run_program({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));

    // A folder in the file's place, said in a Windows user's words, naming
    // the folder it stands in; started from a console, no prompt.
    ScratchDir folder;
    fs::create_directory(folder / "Zapis.txt");
    const Outcome refused =
        run_program({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, folder.path(), wine);
    const std::string said = windows_line("it is a folder", folder.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(own_part(refused.err, said), said);
    EXPECT_EQ(refused.err.find("Press Enter"), std::string::npos) << "it waited: " << refused.err;
    EXPECT_TRUE(fs::is_directory(folder / "Zapis.txt"));
}

// Windows programs started together in one folder take turns too: their
// lock stands far past the rows, so it holds back the other runs and not
// the run's own writes.
TEST(Platform, WindowsProgramsInOneFolderTakeTurns)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    WineSession session; // up before the runs race

    ScratchDir dir;
    for (const Outcome& run :
         run_together(4, {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine)) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
}

// A run in a folder without Zapis.txt takes its turn at the file it makes:
// stopped once its first row is in, it holds the lock that the next run
// would wait for.
TEST(Platform, AWindowsRunInAFolderWithoutTheFileLocksTheFileItMakes)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    WineSession session;
    ScratchDir dir;
    Started run(under(strace_writes_to(dir / "Zapis.txt", "signal=SIGSTOP:when=1"),
                      {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}),
                dir.path(), wine);
    ASSERT_TRUE(run.wait_for([&] {
        return read_file(dir / "Zapis.txt") == with_crlf(first_rows(1)) && stopped(run.id());
    })) << "it ended before it was looked at: "
        << run.so_far().err;

    EXPECT_EQ(lock_of(dir.path()), "turn locked\r\nrows free\r\n")
        << "another run could start mid-run, or the run holds its own rows";

    run.wait_for([&] { // SIGCONT until it is over: the stop may come after one
        go_on(run.id());
        return false;
    });
    const Outcome outcome = run.finish();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
}

// A Zapis.txt that another program holds, as a spreadsheet program does
// (sharing nothing, or sharing it for reading only), that has the read-only
// attribute, that stands in a folder the user may not write, or that the
// disk has no room for: status 1, the cause in Windows' terms, and the file
// left with whole rows only.
TEST(Platform, WindowsProgramNamesTheWindowsCause)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const std::string hold_file = helpers + "/hold_file.exe";
    ASSERT_TRUE(built(hold_file.c_str(), "windows-i686"));
    WineSession session;
    const std::string earlier = with_crlf(first_rows(50)); // an earlier run's first rows
    const std::string held = windows_line("another program has it open");
    for (const char* how : {"none", "read"}) {
        ScratchDir dir;
        write_file(dir / "Zapis.txt", earlier);
        Started holder({RODHEAT_WINE, hold_file, "Zapis.txt", how}, dir.path(), wine);
        ASSERT_TRUE(holder.wait_for([&] { return fs::exists(dir / "Zapis.txt.held"); }))
            << how << ": the file was not held";

        const Outcome run = run_program({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine);
        write_file(dir / "Zapis.txt.release", "");
        EXPECT_EQ(holder.finish().status, 0) << how;
        EXPECT_EQ(run.status, 1) << how;
        EXPECT_EQ(run.out, "") << how;
        EXPECT_EQ(own_part(run.err, held), held) << how;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), earlier) << how;
    }

    // A full disk: not one row gets in, and the file is left empty.
    {
        ScratchDir dir;
        write_file(dir / "Zapis.txt", earlier);
        const Outcome run = run_program(under(strace_writes_to(dir / "Zapis.txt", "error=ENOSPC"),
                                              {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}),
                                        dir.path(), wine);
        const std::string full = windows_line("No space left");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(own_part(run.err, full), full);
        EXPECT_EQ(read_file(dir / "Zapis.txt"), "");
    }

    // Root writes a read-only file and any folder all the same, under Wine
    // as elsewhere: there the runs are nobody's, with the program, the
    // folders and a Wine prefix of nobody's own in scratch folders, wherever
    // the build stands. A folder nobody may write is root's.
    ScratchDir read_only, not_writable, home;
    write_file(read_only / "Zapis.txt", earlier);
    fs::permissions(read_only / "Zapis.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(not_writable.path(), fs::perms::owner_all | fs::perms::group_read
                                             | fs::perms::group_exec | fs::perms::others_read
                                             | fs::perms::others_exec);
    Command wine_run = {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM};
    RunOptions user = wine;
    if (::geteuid() == 0) {
        const fs::path program = home / "rodheat.exe";
        fs::copy_file(RODHEAT_WINDOWS_PROGRAM, program);
        for (const fs::path& p : {read_only.path(), read_only / "Zapis.txt", program, home.path()})
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p; // nobody, nogroup
        wine_run = under(as_user("nobody", "nogroup"), {RODHEAT_WINE, program.string()});
        // Set after the ones they take the place of, so set last.
        user.env.insert(user.env.end(),
                        {{"WINEPREFIX", (home / "wine").string()}, {"HOME", home.path().string()}});
    } else {
        fs::permissions(not_writable.path(), fs::perms::owner_write, fs::perm_options::remove);
    }
    struct Case {
        const ScratchDir& dir;
        std::string said;
    };
    for (const Case& c : {Case{read_only, windows_line("the file is read-only")},
                          Case{not_writable, windows_line("Permission denied")}}) {
        const Outcome run = run_program(wine_run, c.dir.path(), user);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(own_part(run.err, c.said), c.said);
    }
    EXPECT_EQ(read_file(read_only / "Zapis.txt"), earlier);
    EXPECT_FALSE(fs::exists(not_writable / "Zapis.txt"));
    fs::permissions(not_writable.path(), fs::perms::owner_write, fs::perm_options::add);
}

// Asked what it is, by --help or by Windows' own /?, the Windows program
// prints its approved help, which sends its reader to README.txt; any other
// argument it answers as the native program does. None touches the file.
TEST(Platform, WindowsProgramAnswersItsCommandLine)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    ScratchDir dir;
    write_file(dir / "Zapis.txt", "an earlier run\r\n");
    const std::string help = with_crlf(approved("rodheat-help-windows.txt"));
    for (const char* argument : {"--help", "/?"}) {
        const Outcome run =
            run_program({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM, argument}, dir.path(), wine);
        EXPECT_EQ(run.status, 0) << argument;
        EXPECT_EQ(run.out, help) << argument;
    }
    for (const char* argument : {"--version", "--frobnicate", "/help", "now"}) {
        const Outcome windows =
            run_program({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM, argument}, dir.path(), wine);
        const Outcome native = run_program({RODHEAT_PROGRAM, argument}, dir.path());
        EXPECT_EQ(windows.status, native.status) << argument;
        EXPECT_EQ(windows.out, with_crlf(native.out)) << argument;
        EXPECT_EQ(own_part(windows.err, with_crlf(native.err)), with_crlf(native.err)) << argument;
    }
    EXPECT_EQ(read_file(dir / "Zapis.txt"), "an earlier run\r\n");
}

// The project's version as Windows compares versions: four numbers.
std::string four_part_version()
{
    std::string version = project_version();
    for (auto dots = std::count(version.begin(), version.end(), '.'); dots < 3; ++dots)
        version += ".0";
    return version;
}

// What a helper of tests/platforms/windows reads of rodheat.exe, run under
// Wine in a scratch folder; a helper not built says how to build it.
Outcome read_back_by(const std::string& name)
{
    const std::string helper = helpers + "/" + name;
    const ::testing::AssertionResult there = built(helper.c_str(), "windows-i686");
    if (!there)
        return {-1, "", there.message()};
    ScratchDir dir;
    return run_program({RODHEAT_WINE, helper, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine);
}

// What Explorer shows in the program's properties, read back by Windows'
// own version functions: the numbers Windows compares, and the text.
TEST(Platform, WindowsProgramCarriesItsVersion)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const Outcome read = read_back_by("version_of.exe");
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, with_crlf("FILEVERSION: " + four_part_version()
                                  + "\n"
                                    "PRODUCTVERSION: "
                                  + four_part_version()
                                  + "\n"
                                    "ProductName: rodheat\n"
                                    "FileDescription: rodheat: heat conduction along a rod, by the "
                                    "explicit finite-difference scheme\n"
                                    "FileVersion: "
                                  + project_version()
                                  + "\n"
                                    "ProductVersion: "
                                  + project_version()
                                  + "\n"
                                    "LegalCopyright: Copyright (c) 2026 the rodheat authors. MIT "
                                    "licence.\n"
                                    "OriginalFilename: rodheat.exe\n"));
}

// What a 32-bit Windows program's header says: when it was linked, and the
// DLLs it imports, read from its bytes as Windows' loader reads them.
struct PeHeader {
    std::uint32_t link_time = 0;
    std::vector<std::string> dlls;
};

PeHeader pe_header_of(const std::string& exe)
{
    auto u16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(exe.at(at))
                                          | static_cast<unsigned char>(exe.at(at + 1)) << 8);
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const std::size_t pe = u32(0x3c);
    if (exe.compare(0, 2, "MZ") != 0 || exe.compare(pe, 4, std::string("PE\0\0", 4)) != 0
        || u16(pe + 24) != 0x10b)
        throw std::runtime_error("not a 32-bit Windows program");
    PeHeader header;
    header.link_time = u32(pe + 8);
    const std::size_t sections = pe + 24 + u16(pe + 20), count = u16(pe + 6);
    auto offset_of = [&](std::uint32_t rva) -> std::size_t {
        for (std::size_t s = sections; s < sections + 40 * count; s += 40) {
            const std::uint32_t start = u32(s + 12), size = std::max(u32(s + 8), u32(s + 16));
            if (rva >= start && rva < start + size)
                return rva - start + u32(s + 20);
        }
        throw std::runtime_error("an address outside every section");
    };
    const std::uint32_t imports = u32(pe + 24 + 96 + 8); // data directory 1
    for (std::size_t at = imports == 0 ? 0 : offset_of(imports); imports != 0 && u32(at + 12) != 0;
         at += 20)
        header.dlls.push_back(exe.c_str() + offset_of(u32(at + 12)));
    return header;
}

// rodheat.exe runs on any Windows as it is: it imports only Windows' own
// DLLs, no C++ runtime beside it. And two builds of one source give the same
// bytes: its header holds no link time.
TEST(Platform, WindowsProgramNeedsOnlyWindowsOwnDllsAndNoLinkTime)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const PeHeader header = pe_header_of(read_file(RODHEAT_WINDOWS_PROGRAM));
    EXPECT_EQ(header.link_time, 0u) << "the link time is in the header";
    const std::set<std::string> windows_own = {"kernel32.dll", "msvcrt.dll", "user32.dll",
                                               "advapi32.dll", "ntdll.dll"};
    EXPECT_FALSE(header.dlls.empty());
    for (std::string dll : header.dlls) {
        std::transform(dll.begin(), dll.end(), dll.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_EQ(windows_own.count(dll), 1u) << dll << " is no DLL of Windows' own";
    }
}

// The manifest Windows reads when it starts the program, found as Windows
// finds it: one, resource 1 of type RT_MANIFEST. It asks to run as the
// user who starts it (so that Windows neither elevates the program nor
// redirects what it may not write to VirtualStore) and names Windows 7, 8,
// 8.1 and 10 and 11 as the systems it is written for.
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
    std::vector<std::string> levels;
    const std::regex level(
        R"re(<requestedExecutionLevel\s+level="([^"]*)"\s+uiAccess="([^"]*)")re");
    for (std::sregex_iterator m(xml.begin(), xml.end(), level), end; m != end; ++m)
        levels.push_back((*m)[1].str() + ", uiAccess " + (*m)[2].str());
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

// Whether every line of a text ends in "\r\n", as Notepad on Windows 7 and
// 8 needs it.
::testing::AssertionResult crlf_text(const fs::path& file)
{
    const std::string text = read_file(file);
    if (text.empty() || text.back() != '\n')
        return ::testing::AssertionFailure() << file << ": no line end at its end";
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool bare_lf = text[at] == '\n' && (at == 0 || text[at - 1] != '\r');
        const bool bare_cr = text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n');
        if (bare_lf || bare_cr)
            return ::testing::AssertionFailure() << file << ": a bare line end at byte " << at;
    }
    return ::testing::AssertionSuccess();
}

std::string sha256_of(const fs::path& file)
{
    ScratchDir here;
    const Outcome sum = run_program({RODHEAT_CMAKE, "-E", "sha256sum", file.string()}, here.path());
    return sum.out.substr(0, sum.out.find(' '));
}

// The zip a Windows user downloads: its files at its root (Explorer's
// "Extract All" makes the folder), the texts with Windows' line end, the
// very rodheat.exe that was built, with its sum and the zip's in
// SHA256SUMS; and unpacked, that rodheat.exe writes the approved rows, which
// its plot.gp draws as README.txt says.
TEST(Platform, TheWindowsDownloadHoldsTheProgramThatWasBuilt)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_ZIP, "windows-i686"));
    ScratchDir unpacked;
    ASSERT_EQ(run_program({RODHEAT_CMAKE, "-E", "tar", "xf", RODHEAT_WINDOWS_ZIP}, unpacked.path())
                  .status,
              0);

    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(unpacked.path()))
        names.push_back(fs::relative(entry.path(), unpacked.path()).generic_string()
                        + (entry.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(differs_from_approved("rodheat-windows-zip.txt", text_of(names)), "");

    for (const char* text : {"README.txt", "LICENSE.txt", "plot.gp"})
        EXPECT_TRUE(crlf_text(unpacked / text));
    EXPECT_FALSE(std::regex_search(read_file(unpacked / "README.txt"), std::regex("@[A-Z_]+@")))
        << "README.txt keeps a name CMake should have put its value for";

    const fs::path program = unpacked / "rodheat.exe";
    EXPECT_TRUE(read_file(program) == read_file(RODHEAT_WINDOWS_PROGRAM))
        << "the zip's rodheat.exe is not the one built";
    const std::vector<std::string> sums = lines_of(read_file(RODHEAT_WINDOWS_SUMS));
    for (const fs::path& file : {program, fs::path(RODHEAT_WINDOWS_ZIP)}) {
        const std::string line = sha256_of(file) + "  " + file.filename().string();
        EXPECT_NE(std::find(sums.begin(), sums.end(), line), sums.end())
            << line << " is not in " << RODHEAT_WINDOWS_SUMS;
    }

    ScratchDir dir;
    const Outcome run = run_program({RODHEAT_WINE, program.string()}, dir.path(), wine);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));

#ifdef RODHEAT_GNUPLOT
    // README.txt's drawing command, in the folder, with the zip's plot.gp.
    fs::copy_file(unpacked / "plot.gp", dir / "plot.gp");
    const Outcome drawn =
        run_program({RODHEAT_GNUPLOT, "-c", "plot.gp", "Zapis.txt", "rod.png"}, dir.path());
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(read_file(dir / "rod.png").substr(0, 4), "\x89PNG") << "no picture";
#endif
}

// --- started by a double-click -------------------------------------------
// A display of the test's own: Xvfb, on the first display number free,
// which it names once it takes connections.
class VirtualDisplay {
    Started server;
    std::string name;

public:
    VirtualDisplay()
        : server(
            {RODHEAT_XVFB, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
            fs::temp_directory_path())
    {
        server.wait_for([&] { return server.so_far().out.find('\n') != std::string::npos; });
        const std::string said = server.so_far().out;
        if (said.find('\n') == std::string::npos)
            throw std::runtime_error("Xvfb did not start: " + server.so_far().err);
        name = ":" + said.substr(0, said.find('\n'));
    }
    ~VirtualDisplay() { ::kill(server.id(), SIGTERM); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& display() const { return name; }
};

// rodheat.exe double-clicked in a folder: a copy of it in that folder,
// started by double_click.exe as Explorer starts it, in a console window of
// its own on the test's display. The helper says when the program asks for
// input ("reads"), what its window shows then ("window: ..."), and how it
// ends ("ended N").
class DoubleClicked : public ::testing::Test {
protected:
    VirtualDisplay screen;
    RunOptions options = on_display(screen.display());
    ScratchDir dir;
    std::vector<std::unique_ptr<Started>> runs; // ended by the session, which goes first
    WineSession session{options};

    static RunOptions on_display(const std::string& display)
    {
        RunOptions options = wine;
        options.env.push_back({"DISPLAY", display});
        return options;
    }

    void SetUp() override
    {
        ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
        ASSERT_TRUE(built((helpers + "/double_click.exe").c_str(), "windows-i686"));
        fs::copy_file(RODHEAT_WINDOWS_PROGRAM, dir / "rodheat.exe");
    }

    Started& double_click(const Command& prefix = {}, const Command& how = {},
                          const Command& program = {"rodheat.exe"})
    {
        Command argv = {RODHEAT_WINE, helpers + "/double_click.exe"};
        argv.insert(argv.end(), how.begin(), how.end());
        argv.insert(argv.end(), program.begin(), program.end());
        runs.push_back(std::make_unique<Started>(under(prefix, argv), dir.path(), options));
        return *runs.back();
    }

    // Keys typed into the program's window, as xdotool names them, once the
    // window is there: it gets the keyboard, as a click on it would give it,
    // and the keys go to it as a keyboard's do (no window manager runs to
    // do either). Sent to the window itself instead, a key's release could
    // find the window gone with the program that its press ended.
    void type(const std::string& keys)
    {
        const Outcome focus = run_program({RODHEAT_XDOTOOL, "search", "--sync", "--onlyvisible",
                                           "--name", "rodheat", "windowfocus", "--sync", "%1"},
                                          dir.path(), options);
        ASSERT_EQ(focus.status, 0) << "the window does not take the keyboard: " << focus.err;
        Command argv = {RODHEAT_XDOTOOL, "key"};
        for (std::size_t at = 0; at < keys.size();) {
            const std::size_t end = std::min(keys.find(' ', at), keys.size());
            argv.push_back(keys.substr(at, end - at));
            at = end + 1;
        }
        const Outcome typed = run_program(argv, dir.path(), options);
        ASSERT_EQ(typed.status, 0) << "cannot type " << keys << ": " << typed.err;
    }

    // What the window showed at the first read, as rows: a line longer than
    // the window is as wide goes on in the next row.
    static std::vector<std::string> window_of(const Started& run)
    {
        std::vector<std::string> rows;
        for (const std::string& line : lines_said(run))
            if (line.rfind("window: ", 0) == 0)
                rows.push_back(line.substr(8));
        return rows;
    }

    // The rows of a window that shows these lines, and the cursor's after
    // them, as the helper says them: its width first.
    static std::vector<std::string> rows_showing(const std::vector<std::string>& lines,
                                                 std::size_t columns = 80)
    {
        std::vector<std::string> rows = {std::to_string(columns) + " columns"};
        for (const std::string& line : lines)
            for (std::size_t at = 0; at == 0 || at < line.size(); at += columns) {
                std::string row = line.substr(at, columns);
                row.erase(row.find_last_not_of(' ') + 1);
                rows.push_back(row);
            }
        rows.emplace_back();
        return rows;
    }

    // Whether rodheat.exe has asked for input, and how many times.
    static std::size_t times_read(const Started& run)
    {
        std::size_t reads = 0;
        for (const std::string& line : lines_said(run))
            reads += line.rfind("reads rodheat.exe ", 0) == 0 ? 1 : 0;
        return reads;
    }
    static bool reads(const Started& run) { return times_read(run) > 0; }
};

// A failure started by a double-click shows its line and the prompt in the
// program's own window, and waits: the program asks for input. Enter ends
// it, with status 1, and the folder in the file's place is left as it was.
TEST_F(DoubleClicked, AFailureWaitsForEnter)
{
    fs::create_directory(dir / "Zapis.txt");
    Started& run = double_click();
    ASSERT_TRUE(run.wait_for([&] { return reads(run); }))
        << "it ended without waiting: " << run.so_far().out;
    const std::string failure = windows_line("it is a folder", dir.path());
    const std::string prompt = windows_line("Press Enter");
    EXPECT_EQ(window_of(run), rows_showing({failure.substr(0, failure.size() - 2),
                                            prompt.substr(0, prompt.size() - 2)}));

    type("Return");
    const Outcome outcome = run.finish();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(times_read(run), 1u) << "it read again after Enter";
    EXPECT_EQ(times_said(run, "ended 1"), 1u);
    EXPECT_TRUE(fs::is_directory(dir / "Zapis.txt"));
}

// Ctrl+Z then Enter, the end of input in a Windows console, ends the wait
// too. A program that took it for a key like any other would read on for
// ever, or, at the end of its input, spin: either is seen, the first as a
// second read, the second as CPU time that no ending program uses.
TEST_F(DoubleClicked, CtrlZEndsTheWait)
{
    fs::create_directory(dir / "Zapis.txt");
    Started& run = double_click();
    ASSERT_TRUE(run.wait_for([&] { return reads(run); }))
        << "it ended without waiting: " << run.so_far().out;
    const pid_t program = program_in(dir.path(), "rodheat.exe");
    ASSERT_GT(program, 0) << "no process is rodheat.exe";
    const auto cpu_ticks = [&] {
        std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            return 0LL; // gone
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        long long ticks = 0;
        for (int n = 3; fields >> field && n <= 15; ++n)
            if (n >= 14)
                ticks += std::stoll(field); // utime and stime
        return ticks;
    };
    const long long before = cpu_ticks();
    const long long two_seconds = 2 * ::sysconf(_SC_CLK_TCK);

    type("ctrl+z Return");
    EXPECT_FALSE(run.wait_for([&] {
        return times_read(run) > 1 || cpu_ticks() - before > two_seconds;
    })) << "it did not take Ctrl+Z for the end of its input";
    if (!run.ended())
        return; // the session ends it
    EXPECT_EQ(run.finish().status, 1);
}

// A good run started by a double-click ends by itself, with status 0 and
// the rows; it never asks for input.
TEST_F(DoubleClicked, AGoodRunEndsByItself)
{
    Started& run = double_click();
    EXPECT_FALSE(run.wait_for([&] { return reads(run); })) << "it waits after a good run";
    if (!run.ended())
        return;
    const Outcome outcome = run.finish();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(lines_said(run), std::vector<std::string>{"ended 0"});
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
}

// A window of its own, but its input is not that window: a pipe (a script,
// a scheduled task). The program must not prompt nor wait there: its one
// line, status 1. Should it read, the helper lets the pipe go, so that the
// test still ends.
TEST_F(DoubleClicked, AWindowWhoseInputIsAPipeDoesNotWait)
{
    fs::create_directory(dir / "Zapis.txt");
    Started& run = double_click({}, {"--input-pipe", "errors.txt"});
    const Outcome outcome = run.finish();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(lines_said(run), std::vector<std::string>{"ended 1"}) << "it asked for input";
    EXPECT_EQ(read_file(dir / "errors.txt"), windows_line("it is a folder", dir.path()));
}

// Started from a console (cmd.exe in the window), the program shares the
// window: it must not wait there either.
TEST_F(DoubleClicked, ARunFromAConsoleInTheWindowDoesNotWait)
{
    fs::create_directory(dir / "Zapis.txt");
    Started& run = double_click({}, {}, {"cmd.exe", "/c", "rodheat.exe"});
    EXPECT_FALSE(run.wait_for([&] { return reads(run); })) << "it waits in a console's window";
    if (!run.ended())
        return;
    const Outcome outcome = run.finish();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(times_said(run, "ended 1"), 1u) << outcome.out;
}

// The run's turn at the file is let go before its window waits: a failure
// after the lock was taken (a file-size limit cuts the rows short, as a
// full disk would), a window that waits, and meanwhile a second run in the
// same folder finds the lock free and writes its whole file.
TEST_F(DoubleClicked, TheLockIsLetGoBeforeTheWindowWaits)
{
    // With SIGXFSZ ignored, a write past the limit fails instead of ending
    // the program.
    const Command limited =
        under({"bash", "-c", "trap '' XFSZ; exec \"$@\"", "bash"}, file_size_limit(1000));
    Started& first = double_click(limited);
    ASSERT_TRUE(first.wait_for([&] { return reads(first); }))
        << "it ended without waiting: " << first.so_far().out;
    const std::vector<std::string> window = window_of(first);
    ASSERT_GE(window.size(), 4u) << "no failure's line and prompt";
    EXPECT_EQ(window[1].rfind("rodheat: cannot write Zapis.txt: ", 0), 0u) << window[1];

    ASSERT_EQ(lock_of(dir.path(), options), "turn free\r\nrows free\r\n")
        << "the waiting window holds the lock";
    const Outcome second = run_program({RODHEAT_WINE, "rodheat.exe"}, dir.path(), options);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
    EXPECT_FALSE(first.ended()) << "the first run stopped waiting";

    type("Return");
    EXPECT_EQ(first.finish().status, 1);
}
#endif

} // namespace
