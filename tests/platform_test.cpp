// The same rod on the other platforms the program is built for: the 32-bit
// x87 program and the 32-bit Windows console program must write the very
// bytes the native program writes (Windows with its own line end).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace {

// The profile file of the native program, run in a scratch folder.
const std::string& native_profile()
{
    static const std::string profile = [] {
        ScratchDir dir;
        const Outcome run = run_program({RODHEAT_PROGRAM}, dir.path());
        EXPECT_EQ(run.status, 0);
        return read_file(dir / "Zapis.txt");
    }();
    return profile;
}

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
// reason on standard error, there as here.
void expect_refuses_a_folder(const std::vector<std::string>& argv, const RunOptions& options = {})
{
    ScratchDir dir;
    fs::create_directory(dir / "Zapis.txt");
    const Outcome run = run_program(argv, dir.path(), options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("rodheat: cannot write Zapis.txt: "), std::string::npos) << run.err;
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
    EXPECT_EQ(read_file(dir / "Zapis.txt"), native_profile());
    expect_refuses_a_folder({RODHEAT_X87_PROGRAM});
}
#endif

#ifdef RODHEAT_WINDOWS_PROGRAM
// Under Wine. Wine talks about itself on standard error, so the program is
// judged by its status, its standard output and its file.
const RunOptions wine{{{"WINEPREFIX", RODHEAT_WINEPREFIX},
                       {"WINEDEBUG", "-all"},
                       {"WINEDLLOVERRIDES", "mscoree,mshtml="}}};

TEST(Platform, WindowsProgramWritesTheSameRowsAndSaysWhenItCannot)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    ScratchDir dir;
    write_file(dir / "Zapis.txt", "an earlier run\r\n");
    const Outcome run = run_program({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(native_profile()));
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
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(native_profile()));
}
#endif

} // namespace
