// The built program, run for real in a scratch folder, against the approved
// profile file in the tree.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <iterator>
#include <string>
#include <vector>

#include "answers.h"
#include "files.h"
#include "proc.h"
#include "process.h"

namespace {

Outcome run_rodheat(const ScratchDir& dir, const RunOptions& options = {})
{
    return run_program({RODHEAT_PROGRAM}, dir.path(), options);
}

// Zapis.txt held under an exclusive flock by the test, as another run holds
// it, for as long as this lives.
class HeldProfile {
    int fd;

public:
    explicit HeldProfile(const ScratchDir& dir)
        : fd(::open((dir / "Zapis.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644))
    {
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            throw std::runtime_error("cannot hold the profile file's lock");
    }
    ~HeldProfile() { release(); }
    HeldProfile(const HeldProfile&) = delete;
    HeldProfile& operator=(const HeldProfile&) = delete;

    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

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
        EXPECT_EQ(read_file(dir / "Zapis.txt"), approved_profile()) << c.what;
    }
}

// A new Zapis.txt is made as other programs make their files: readable and
// writable by all that the umask leaves.
TEST(Program, MakesANewProfileFileAsTheUmaskAllows)
{
    for (const mode_t mask : {0000, 0022, 0077}) {
        ScratchDir dir;
        const mode_t before = ::umask(mask);
        const Outcome run = run_rodheat(dir);
        ::umask(before);
        EXPECT_EQ(run.status, 0);
        struct stat made {};
        ASSERT_EQ(::stat((dir / "Zapis.txt").c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 0777, 0666 & ~mask) << "umask " << std::oct << mask;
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
    const std::size_t half = 50, whole_file = approved_profile().size();
    struct Case {
        const char* what;
        std::uintmax_t limit;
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
        const Outcome run =
            run_program(under(file_size_limit(c.limit), {RODHEAT_PROGRAM}), dir.path());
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
    const Outcome run = run_program(
        under(file_size_limit(first_rows(50).size() + 100), {RODHEAT_PROGRAM}), dir.path());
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
        EXPECT_EQ(read_file(dir / "Zapis.txt"), approved_profile()) << "round " << round;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "Zapis.txt and nothing else";
    }
}

// While another holds the profile file's lock, a run neither empties the
// file nor writes to it; it waits in flock, and does its whole run once the
// lock is free. Started with standard input, output or error closed, it
// does the same.
TEST(Program, ARunWaitsForTheLockAndThenRunsWhole)
{
    for (const int closed : {-1, 0, 1, 2}) {
        const std::string which =
            closed < 0 ? "all streams open" : "descriptor " + std::to_string(closed) + " closed";
        ScratchDir dir;
        write_file(dir / "Zapis.txt", "another run's rows\n");
        HeldProfile held(dir);

        Started waiting({RODHEAT_PROGRAM}, dir.path(), {{}, closed});
        EXPECT_TRUE(waiting.wait_for([&] { return blocked_in(waiting.id(), SYS_flock); }))
            << which << ": it ended without waiting for the lock";
        EXPECT_EQ(read_file(dir / "Zapis.txt"), "another run's rows\n") << which;

        held.release();
        const Outcome run = waiting.finish();
        EXPECT_EQ(run.status, 0) << which;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), approved_profile()) << which;
    }
}

// A run in a folder without Zapis.txt takes its turn too: the file it makes
// is locked from before its first row.
TEST(Program, ARunInAFolderWithoutTheFileLocksTheFileItMakes)
{
    ScratchDir dir;
    Started run(under(stopped_after_first_write_to(dir / "Zapis.txt"), {RODHEAT_PROGRAM}),
                dir.path());
    ASSERT_TRUE(run.wait_for([&] {
        const std::string rows = read_file(dir / "Zapis.txt");
        return !rows.empty() && rows.back() == '\n';
    })) << "it ended before it was looked at";

    const int fd = ::open((dir / "Zapis.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "another run could take the lock mid-run";
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(fd);

    run.wait_for([&] { // SIGCONT until it is over: the stop may come after one
        go_on(run.id());
        return false;
    });
    const Outcome outcome = run.finish();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(read_file(dir / "Zapis.txt"), approved_profile());
}

// Where the file system has no locks, a run goes on without one: its flock
// fails, so it does not wait for the lock the test holds, and writes its
// whole file.
TEST(Program, RunsWithoutALockWhereTheFileSystemHasNone)
{
    for (const char* error : {"ENOLCK", "EOPNOTSUPP"}) {
        ScratchDir dir;
        write_file(dir / "Zapis.txt", "");
        HeldProfile held(dir);

        Started run(under(failing_flock(error), {RODHEAT_PROGRAM}), dir.path());
        EXPECT_FALSE(run.wait_for([&] { return blocked_in(run.id(), SYS_flock); }))
            << error << ": it waited for the lock";
        held.release();
        const Outcome outcome = run.finish();
        EXPECT_EQ(outcome.status, 0) << error;
        EXPECT_EQ(outcome.out + outcome.err, "") << error;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), approved_profile()) << error;
    }
}

// With a standard stream closed, the lock's descriptor may be 0, 1 or 2: a
// failure's line must still go to standard error alone, never into the
// profile file.
TEST(Program, AFailureWithAStandardStreamClosedLeavesOnlyWholeRows)
{
    for (const int closed : {0, 1, 2}) {
        const std::string which = "descriptor " + std::to_string(closed) + " closed";
        ScratchDir dir;
        const Outcome run =
            run_program(under(file_size_limit(first_rows(50).size() + 100), {RODHEAT_PROGRAM}),
                        dir.path(), {{}, closed});
        EXPECT_EQ(run.status, 1) << which;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), first_rows(50)) << which;
        if (closed != 2) {
            EXPECT_EQ(run.err, "rodheat: cannot write Zapis.txt: File too large\n") << which;
        }
    }
}

// Asked what it is, or given an argument it does not take, the program
// answers and leaves the profile file as it was. What --help says is the
// approved text, exit statuses and all.
TEST(Program, AnswersItsCommandLineWithoutTouchingTheProfileFile)
{
    ScratchDir dir;
    const std::string earlier = first_rows(50);
    write_file(dir / "Zapis.txt", earlier);
    expect_answers(
        RODHEAT_PROGRAM,
        {
            {{"--help"}, 0, "", "", "rodheat-help.txt"},
            {{"--version"}, 0, "rodheat " + project_version() + "\n", ""},
            {{"--frobnicate"},
             2,
             "",
             "rodheat: unknown option '--frobnicate'\nTry 'rodheat --help'.\n"},
            {{"--helpme"}, 2, "", "rodheat: unknown option '--helpme'\nTry 'rodheat --help'.\n"},
            {{"--versions"},
             2,
             "",
             "rodheat: unknown option '--versions'\nTry 'rodheat --help'.\n"},
            {{"now"}, 2, "", "rodheat: unexpected argument 'now'\nTry 'rodheat --help'.\n"},
            {{"-"}, 2, "", "rodheat: unexpected argument '-'\nTry 'rodheat --help'.\n"},
            // Windows' way to ask for the help is a path like any other here.
            {{"/?"}, 2, "", "rodheat: unexpected argument '/?'\nTry 'rodheat --help'.\n"},
        },
        dir.path());
    EXPECT_EQ(read_file(dir / "Zapis.txt"), earlier) << "the file was touched";
}

} // namespace
