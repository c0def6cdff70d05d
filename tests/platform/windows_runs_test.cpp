// The 32-bit Windows console program, run under Wine from a console as its
// users run it: the very bytes of the approved profile file with Windows'
// line end, runs in one folder one after another, the lock that keeps them
// apart, and its command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "built.h"
#include "files.h"
#include "proc.h"
#include "process.h"
#include "wine.h"

namespace {

// How many of the lines of a text are the given line.
std::size_t times_in(const std::string& text, const std::string& line)
{
    std::size_t times = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++times;
    return times;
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

// Windows programs started together in one folder run one after another:
// their lock stands far past the rows, so it holds back the other runs and
// not the run's own writes. A run that waits says so, and nothing else.
TEST(Platform, WindowsProgramsInOneFolderRunOneAfterAnother)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    WineSession session; // up before the runs race

    ScratchDir dir;
    const std::string waiting = windows_line("waiting for another run", dir.path());
    for (const Outcome& run :
         run_together(4, {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine)) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(times_in(run.err, "rodheat: "), times_in(run.err, waiting)) << run.err;
        EXPECT_LE(times_in(run.err, waiting), 1u) << run.err;
    }
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
}

// A run in a folder without Zapis.txt locks the file it makes: stopped once
// its first row is in, it holds the lock that the next run would wait for,
// and leaves the rows unlocked.
TEST(Platform, AWindowsRunInAFolderWithoutTheFileLocksTheFileItMakes)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    WineSession session;
    ScratchDir dir;
    Started run(under(strace_writes_to(dir / "Zapis.txt", "signal=SIGSTOP:when=1"),
                      {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}),
                dir.path(), wine);
    ASSERT_TRUE(run.wait_for([&] {
        return stopped_after_its_first_write(run.id(), dir / "Zapis.txt");
    })) << "it ended before it was looked at: "
        << run.so_far().err;
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(first_rows(1)));

    EXPECT_EQ(lock_of(dir.path()), "lock taken\r\nrows unlocked\r\n")
        << "another run could start mid-run, or the run holds its own rows";

    run.wait_for([&] { // SIGCONT until it is over: the stop may come after one
        go_on(run.id());
        return false;
    });
    const Outcome outcome = run.finish();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
}

// Two of the Windows program's own runs never overlap: one started while
// another is stopped after its first row says, once, that it waits, and
// leaves the file alone; once the first goes on, both finish, and the file
// is one run's rows.
TEST(Platform, AWindowsRunStartedDuringAnotherWaitsForItToFinish)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    WineSession session;
    ScratchDir dir;
    Started first(under(strace_writes_to(dir / "Zapis.txt", "signal=SIGSTOP:when=1"),
                        {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}),
                  dir.path(), wine);
    ASSERT_TRUE(first.wait_for([&] {
        return stopped_after_its_first_write(first.id(), dir / "Zapis.txt");
    })) << "it ended before it was looked at: "
        << first.so_far().err;
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(first_rows(1)));

    const std::string waiting = windows_line("waiting for another run", dir.path());
    Started second({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine);
    EXPECT_TRUE(second.wait_for([&] {
        return times_in(second.so_far().err, waiting) > 0 || waiting_for_wine(second.id());
    })) << "the second run did not wait for the first: "
        << second.so_far().err;
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(first_rows(1)))
        << "the second run touched the file";

    first.wait_for([&] {
        go_on(first.id());
        return false;
    });
    const Outcome one = first.finish(), other = second.finish();
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, "");
    EXPECT_EQ(times_in(other.err, waiting), 1u) << other.err;
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
}

// Zapis.txt can be renamed while a run holds its lock, as while the file is
// not in use: the lock shares the file for deletion, as Windows calls it.
// The run that waited then writes its rows to a new Zapis.txt.
TEST(Platform, ZapisCanBeRenamedWhileAWindowsRunHoldsItsLock)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const std::string hold_file = helpers + "/hold_file.exe";
    ASSERT_TRUE(built(hold_file, "windows-i686"));
    WineSession session;
    ScratchDir dir;
    const std::string earlier = with_crlf(first_rows(50));
    write_file(dir / "Zapis.txt", earlier);
    Started holder({RODHEAT_WINE, hold_file, "Zapis.txt", "lock"}, dir.path(), wine);
    ASSERT_TRUE(holder.wait_for([&] { return fs::exists(dir / "Zapis.txt.held"); }))
        << "the lock was not taken";

    const std::string waiting = windows_line("waiting for another run", dir.path());
    Started run({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, dir.path(), wine);
    ASSERT_TRUE(run.wait_for([&] {
        return times_in(run.so_far().err, waiting) > 0 || waiting_for_wine(run.id());
    })) << "it did not wait for the lock: "
        << run.so_far().err;
    const Outcome renamed = run_program(
        {RODHEAT_WINE, "cmd.exe", "/c", "ren", "Zapis.txt", "earlier.txt"}, dir.path(), wine);
    EXPECT_EQ(renamed.status, 0) << renamed.out << renamed.err;
    EXPECT_EQ(read_file(dir / "earlier.txt"), earlier)
        << "Zapis.txt could not be renamed while the run held its lock";

    write_file(dir / "Zapis.txt.release", "");
    EXPECT_EQ(holder.finish().status, 0);
    const Outcome outcome = run.finish();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(times_in(outcome.err, waiting), 1u) << outcome.err;
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
}

// Asked what it is, by --help or by Windows' own /?, the Windows program
// prints its approved help, which sends its reader to README.txt; any other
// command line it answers as the native program does, the first of two
// arguments included. None touches the file.
TEST(Platform, WindowsProgramAnswersItsCommandLine)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    ScratchDir dir;
    write_file(dir / "Zapis.txt", "an earlier run\r\n");
    const std::string help = with_crlf(approved("rodheat-help-windows.txt"));
    for (const Command& args : {Command{"--help"}, Command{"/?"}, Command{"/?", "--version"}}) {
        const Outcome run =
            run_program(under({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, args), dir.path(), wine);
        EXPECT_EQ(run.status, 0) << args[0];
        EXPECT_EQ(run.out, help) << args[0];
    }
    for (const Command& args :
         {Command{"--version"}, Command{"--frobnicate"}, Command{"/help"}, Command{"now"},
          Command{"--version", "--help"}, Command{"now", "/?"}}) {
        const Outcome windows =
            run_program(under({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, args), dir.path(), wine);
        const Outcome native = run_program(under({RODHEAT_PROGRAM}, args), dir.path());
        EXPECT_EQ(windows.status, native.status) << args[0];
        EXPECT_EQ(windows.out, with_crlf(native.out)) << args[0];
        EXPECT_EQ(own_part(windows.err, with_crlf(native.err)), with_crlf(native.err)) << args[0];
    }
    EXPECT_EQ(read_file(dir / "Zapis.txt"), "an earlier run\r\n");
}

} // namespace
