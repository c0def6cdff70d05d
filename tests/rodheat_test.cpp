// The built program, run for real in a scratch folder.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "solver_run.h"
#include "support.h"

namespace {

Outcome run_rodheat(const ScratchDir& dir, const RunOptions& options = {})
{
    return run_program({RODHEAT_PROGRAM}, dir.path(), options);
}

TEST(Program, LeavesThisRunsLayersAloneInTheProfileFile)
{
    struct Case {
        const char* before;
        const char* what;
    };
    const std::string stale(100000, 'x');
    for (const Case& c : {Case{nullptr, "no profile file"}, Case{"1 2 3\n", "an old short one"},
                          Case{stale.c_str(), "an old one longer than a run's"}}) {
        ScratchDir dir;
        if (c.before != nullptr)
            write_file(dir / "Zapis.txt", c.before);

        const Outcome run = run_rodheat(dir);
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err, "") << c.what;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), profile_of_a_run()) << c.what;
    }
}

TEST(Program, AProfileFileThatCannotBeWrittenStopsTheRunWithTheReason)
{
    struct Case {
        const char* what;
        void (*prepare)(const ScratchDir&);
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a folder in its place",
         [](const ScratchDir& d) { fs::create_directory(d / "Zapis.txt"); }, "Is a directory"},
        {"a full disk",
         [](const ScratchDir& d) { fs::create_symlink("/dev/full", d / "Zapis.txt"); },
         "No space left on device"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        c.prepare(dir);
        const Outcome run = run_rodheat(dir);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err, std::string("rodheat: cannot write Zapis.txt: ") + c.reason + "\n")
            << c.what;
    }
}

// A file-size limit set as a shell's `ulimit -f` sets it, met at different
// points: the run stops with its reason at the row that does not fit, and
// the file holds the whole rows before it and nothing of that row.
TEST(Program, AFileSizeLimitLeavesTheWholeRowsBeforeIt)
{
    const std::size_t half = 50, whole_file = profile_of_a_run().size();
    struct Case {
        const char* what;
        rlim_t limit;
        std::size_t rows; // whole rows that fit
    };
    const std::vector<Case> cases = {
        {"no room at all", 0, 0},
        {"room for part of the first row", 100, 0},
        {"room for half the rows and part of the next", first_rows(half).size() + 100, half},
        {"room for exactly half the rows", first_rows(half).size(), half},
        {"room for exactly the whole run", whole_file, 101},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const Outcome run = run_rodheat(dir, {{}, c.limit});
        const bool fits = c.rows == 101;
        EXPECT_EQ(run.status, fits ? 0 : 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err, fits ? "" : "rodheat: cannot write Zapis.txt: File too large\n")
            << c.what;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), first_rows(c.rows)) << c.what;
    }
}

// A file that takes appends but cannot be made shorter: a memory file sealed
// against shrinking, reached through its /proc path. It stands at Zapis.txt
// as a link, holding what it is given.
class UnshrinkableFile {
    int fd;

public:
    explicit UnshrinkableFile(const std::string& text)
        : fd(::memfd_create("profile", MFD_ALLOW_SEALING))
    {
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())
            || ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK) != 0)
            throw std::runtime_error("cannot make a sealed memory file");
    }
    ~UnshrinkableFile() { ::close(fd); }
    UnshrinkableFile(const UnshrinkableFile&) = delete;
    UnshrinkableFile& operator=(const UnshrinkableFile&) = delete;

    fs::path path() const
    {
        return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    }
    void link_as(const fs::path& link) const { fs::create_symlink(path(), link); }
    std::string text() const { return read_file(path()); }
};

// A profile file that cannot be emptied stops the run before its first row,
// and is left as it was.
TEST(Program, AProfileFileThatCannotBeEmptiedIsLeftAsItWas)
{
    ScratchDir dir;
    const UnshrinkableFile file("an earlier run\n");
    file.link_as(dir / "Zapis.txt");
    const Outcome run = run_rodheat(dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rodheat: cannot write Zapis.txt: Operation not permitted\n");
    EXPECT_EQ(file.text(), "an earlier run\n");
}

// When the part of a row that did get in cannot be cut back out, the one line
// says so as well.
TEST(Program, ARowThatCannotBeCutBackIsSaidToBe)
{
    ScratchDir dir;
    const UnshrinkableFile file(""); // empty, so that it can be emptied
    file.link_as(dir / "Zapis.txt");
    const Outcome run = run_rodheat(dir, {{}, first_rows(50).size() + 100});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rodheat: cannot write Zapis.txt: File too large; cannot cut it back to its "
                       "whole rows: Operation not permitted\n");
    EXPECT_EQ(file.text().substr(0, first_rows(50).size()), first_rows(50));
}

// Runs started together in one folder take turns: the file ends as one run's
// rows, and each of them did its whole run.
TEST(Program, RunsInOneFolderTakeTurns)
{
    for (int round = 0; round < 3; ++round) {
        ScratchDir dir;
        for (const Outcome& run : run_together(8, {RODHEAT_PROGRAM}, dir.path())) {
            EXPECT_EQ(run.status, 0) << "round " << round;
            EXPECT_EQ(run.out + run.err, "") << "round " << round;
        }
        EXPECT_EQ(read_file(dir / "Zapis.txt"), profile_of_a_run()) << "round " << round;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "Zapis.txt and nothing else";
    }
}

// While another holds the profile file's lock, a run neither empties the
// file nor writes to it; it waits, and does its whole run once the lock is
// free.
TEST(Program, ARunWaitsForTheLockAndThenRunsWhole)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", "another run's rows\n");
    const int held = ::open((dir / "Zapis.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Started waiting({RODHEAT_PROGRAM}, dir.path());
    ::usleep(300000);
    EXPECT_TRUE(waiting.running());
    EXPECT_EQ(read_file(dir / "Zapis.txt"), "another run's rows\n");

    ::close(held);
    const Outcome run = waiting.finish();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir / "Zapis.txt"), profile_of_a_run());
}

// Where the file system has no locks, a run goes on without one: its flock
// fails, so it does not wait for the lock the test holds, and writes its
// whole file.
TEST(Program, RunsWithoutALockWhereTheFileSystemHasNone)
{
    for (int error : {ENOLCK, EOPNOTSUPP}) {
        ScratchDir dir;
        write_file(dir / "Zapis.txt", "");
        const int held = ::open((dir / "Zapis.txt").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);

        RunOptions no_locks;
        no_locks.flock_error = error;
        Started run({RODHEAT_PROGRAM}, dir.path(), no_locks);
        EXPECT_TRUE(run.ends_within(10)) << std::strerror(error) << ": it waited for the lock";
        const Outcome outcome = run.finish();
        ::close(held);
        EXPECT_EQ(outcome.status, 0) << std::strerror(error);
        EXPECT_EQ(outcome.out + outcome.err, "") << std::strerror(error);
        EXPECT_EQ(read_file(dir / "Zapis.txt"), profile_of_a_run()) << std::strerror(error);
    }
}

// Started with standard input, output or error closed, a run still takes
// its turn, and a failure's line never lands in the profile file.
TEST(Program, RunsWithAStandardStreamClosed)
{
    for (int closed : {0, 1, 2}) {
        RunOptions options;
        options.closed = closed;
        const std::string which = "descriptor " + std::to_string(closed) + " closed";

        ScratchDir dir;
        write_file(dir / "Zapis.txt", "another run's rows\n");
        const int held = ::open((dir / "Zapis.txt").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        Started waiting({RODHEAT_PROGRAM}, dir.path(), options);
        ::usleep(300000);
        EXPECT_TRUE(waiting.running()) << which << ": it did not wait for the lock";
        EXPECT_EQ(read_file(dir / "Zapis.txt"), "another run's rows\n") << which;
        ::close(held);
        EXPECT_EQ(waiting.finish().status, 0) << which;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), profile_of_a_run()) << which;

        ScratchDir limited;
        options.file_size_limit = first_rows(50).size() + 100;
        const Outcome run = run_program({RODHEAT_PROGRAM}, limited.path(), options);
        EXPECT_EQ(run.status, 1) << which;
        EXPECT_EQ(read_file(limited / "Zapis.txt"), first_rows(50)) << which;
        if (closed != 2) {
            EXPECT_EQ(run.err, "rodheat: cannot write Zapis.txt: File too large\n") << which;
        }
    }
}

// Asked what it is, or given an argument it does not take, the program
// answers and leaves the profile file as it was.
TEST(Program, AnswersItsCommandLineWithoutTouchingTheProfileFile)
{
    ScratchDir dir;
    const std::string earlier = first_rows(50);
    write_file(dir / "Zapis.txt", earlier);
    expect_answers(
        RODHEAT_PROGRAM,
        {
            {{"--help"}, 0, "Usage: rodheat [--help | --version]\n", ""},
            {{"--version"}, 0, "rodheat " RODHEAT_VERSION "\n", ""},
            {{"--frobnicate"},
             2,
             "",
             "rodheat: unknown option '--frobnicate'\nTry 'rodheat --help'.\n"},
            {{"now"}, 2, "", "rodheat: unexpected argument 'now'\nTry 'rodheat --help'.\n"},
            {{"-"}, 2, "", "rodheat: unexpected argument '-'\nTry 'rodheat --help'.\n"},
        },
        dir.path());
    EXPECT_EQ(read_file(dir / "Zapis.txt"), earlier) << "the file was touched";
    const Outcome help = run_program({RODHEAT_PROGRAM, "--help"}, dir.path());
    EXPECT_NE(help.out.find("man rodheat"), std::string::npos) << help.out;
}

} // namespace
