// The same rod on the other platforms the program is built for: the 32-bit
// x87 program and the 32-bit Windows console program must write the very
// bytes of the approved profile file (Windows with its own line end).
#include <gtest/gtest.h>

#include <unistd.h>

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
           << " && cmake --build --preset " << preset;
}

// A folder in the profile file's place stops the run with status 1 and the
// reason on standard error, there as here, and nothing else: no prompt.
void expect_refuses_a_folder(const Command& argv, const RunOptions& options = {})
{
    ScratchDir dir;
    fs::create_directory(dir / "Zapis.txt");
    const Outcome run = run_program(argv, dir.path(), options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("rodheat: cannot write Zapis.txt: Is a directory"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Press Enter"), std::string::npos) << "it waited: " << run.err;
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
    expect_refuses_a_folder({RODHEAT_X87_PROGRAM});
}
#endif

#ifdef RODHEAT_WINDOWS_PROGRAM
// Under Wine. Wine talks about itself on standard error (when it sets up a
// prefix, say), so the program's own is the end of it.
const RunOptions wine{{{"WINEPREFIX", RODHEAT_WINEPREFIX},
                       {"WINEDEBUG", "-all"},
                       {"WINEDLLOVERRIDES", "mscoree,mshtml="}}};

// The program's own part of what Wine and the program wrote on standard
// error: its last lines, as many as expected has.
std::string own_part(const std::string& err, const std::string& expected)
{
    return err.size() >= expected.size() ? err.substr(err.size() - expected.size()) : err;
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
    expect_refuses_a_folder({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, wine);
}

// Windows programs started together in one folder take turns too: their
// lock stands far past the rows, so it holds back the other runs and not
// the run's own writes.
TEST(Platform, WindowsProgramsInOneFolderTakeTurns)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    // One run first, so that Wine's prefix is set up before the runs race.
    ScratchDir first;
    ASSERT_EQ(run_program({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, first.path(), wine).status, 0);

    ScratchDir dir;
    for (const Outcome& run :
         run_together(4, {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine)) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
}

// A Zapis.txt that another program holds, as a spreadsheet program does
// (sharing nothing, or sharing it for reading only), or that has the
// read-only attribute: status 1, the cause in Windows' terms, and the file
// left as it was.
TEST(Platform, WindowsProgramNamesTheWindowsCause)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const std::string hold_file = RODHEAT_WINDOWS_HELPERS "/hold_file.exe";
    ASSERT_TRUE(built(hold_file.c_str(), "windows-i686"));
    const std::string earlier = with_crlf(first_rows(50)); // an earlier run's first rows
    const std::string held = "rodheat: cannot write Zapis.txt: it is open in another program; "
                             "close it there and run again\r\n";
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

    // Root writes a read-only file all the same, under Wine as elsewhere:
    // there the run is nobody's, with the program, its folder and a Wine
    // prefix of nobody's own in scratch folders that nobody may enter,
    // wherever the build stands.
    ScratchDir dir, home;
    write_file(dir / "Zapis.txt", earlier);
    fs::permissions(dir / "Zapis.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Command wine_run = {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM};
    RunOptions user = wine;
    if (::geteuid() == 0) {
        const fs::path program = dir / "rodheat.exe";
        fs::copy_file(RODHEAT_WINDOWS_PROGRAM, program);
        for (const fs::path& p : {dir.path(), dir / "Zapis.txt", program, home.path()})
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p; // nobody, nogroup
        wine_run = under(as_user("nobody", "nogroup"), {RODHEAT_WINE, program.string()});
        // Set after the ones they take the place of, so set last.
        user.env.insert(user.env.end(),
                        {{"WINEPREFIX", (home / "wine").string()}, {"HOME", home.path().string()}});
    }
    const Outcome run = run_program(wine_run, dir.path(), user);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string read_only = "rodheat: cannot write Zapis.txt: the file is read-only\r\n";
    EXPECT_EQ(own_part(run.err, read_only), read_only);
    EXPECT_EQ(read_file(dir / "Zapis.txt"), earlier);
}

// Asked what it is, or given an argument it does not take, the Windows
// program answers as the native one does, and leaves the file alone.
TEST(Platform, WindowsProgramAnswersItsCommandLine)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    ScratchDir dir;
    write_file(dir / "Zapis.txt", "an earlier run\r\n");
    for (const char* argument : {"--help", "--version", "--frobnicate", "now"}) {
        const Outcome windows =
            run_program({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM, argument}, dir.path(), wine);
        const Outcome native = run_program({RODHEAT_PROGRAM, argument}, dir.path());
        std::string out = native.out;
        if (std::string(argument) == "--help")
            out.replace(out.find("See the manual: man rodheat."), 28,
                        "See README.md beside rodheat.exe.");
        EXPECT_EQ(windows.status, native.status) << argument;
        EXPECT_EQ(windows.out, with_crlf(out)) << argument;
        EXPECT_EQ(own_part(windows.err, with_crlf(native.err)), with_crlf(native.err)) << argument;
    }
    EXPECT_EQ(read_file(dir / "Zapis.txt"), "an earlier run\r\n");
}

// What Explorer shows in the program's properties, read back by Windows'
// own version functions.
TEST(Platform, WindowsProgramCarriesItsVersion)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const std::string version_of = RODHEAT_WINDOWS_HELPERS "/version_of.exe";
    ASSERT_TRUE(built(version_of.c_str(), "windows-i686"));
    ScratchDir dir;
    const Outcome read =
        run_program({RODHEAT_WINE, version_of, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, with_crlf("ProductName: rodheat\n"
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
#endif

} // namespace
