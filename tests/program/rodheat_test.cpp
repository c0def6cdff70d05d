// The built program, run for real in a scratch folder, against the approved
// profile file in the tree.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "answers.h"
#include "files.h"
#include "proc.h"
#include "process.h"
#include "small_disk.h"

namespace {

Outcome run_rodheat(const ScratchDir& dir, const RunOptions& options = {})
{
    return run_program({RODHEAT_PROGRAM}, dir.path(), options);
}

// Zapis.txt held under an exclusive flock by the test, as another run holds
// it, for as long as this lives. A lock needs no right to write: the file
// may be one the runs may not write.
class HeldProfile {
    int fd;

public:
    explicit HeldProfile(const ScratchDir& dir)
        : fd(::open((dir / "Zapis.txt").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644))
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

// The folder a run started in names itself by: its path with no link in it,
// as the system gives it to a program.
std::string folder_said(const ScratchDir& dir) { return fs::canonical(dir.path()).string(); }

// What a run that has to wait for another run in dir says, once.
std::string waiting_in(const ScratchDir& dir)
{
    return "rodheat: waiting for another run in " + folder_said(dir) + " to finish\n";
}

// Runs that permission bits hold back. Root writes a read-only file and in
// any folder all the same, so where the tests run as root the runs are
// nobody's, of a copy of the program that nobody may run, wherever the build
// stands.
class HeldBackByPermissions {
    ScratchDir bin;
    Command program = {RODHEAT_PROGRAM};

public:
    HeldBackByPermissions()
    {
        if (::geteuid() != 0)
            return;
        fs::copy_file(RODHEAT_PROGRAM, bin / "rodheat");
        fs::permissions(bin.path(), fs::perms::owner_all | fs::perms::group_read
                                        | fs::perms::group_exec | fs::perms::others_read
                                        | fs::perms::others_exec);
        program = under(as_user("nobody", "nogroup"), {(bin / "rodheat").string()});
    }

    const Command& command() const { return program; }

    // A folder the runs may enter and read but not write in.
    static void read_only(const fs::path& folder)
    {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec
                                    | fs::perms::group_read | fs::perms::group_exec
                                    | fs::perms::others_read | fs::perms::others_exec);
    }
    // A folder the runs may enter and read, and its owner write in.
    static void open_to_read(const fs::path& folder)
    {
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                    | fs::perms::others_read | fs::perms::others_exec);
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

// A profile file that cannot be written stops the run at once, with one line
// on standard error: what stands in the way, and, where the user can do
// something about it, the folder by its path and what to do.
TEST(Program, AProfileFileThatCannotBeWrittenStopsTheRunWithTheReason)
{
    const HeldBackByPermissions held_back;
    struct Case {
        const char* what;
        void (*prepare)(const ScratchDir&);
        std::string (*said)(const ScratchDir&);
    };
    const std::vector<Case> cases = {
        {"a folder in its place",
         [](const ScratchDir& d) {
             fs::create_directory(d / "Zapis.txt");
             HeldBackByPermissions::open_to_read(d.path());
         },
         [](const ScratchDir& d) {
             return "it is a folder in " + folder_said(d) + "; rename or move it";
         }},
        {"a folder the run may not write in",
         [](const ScratchDir& d) { HeldBackByPermissions::read_only(d.path()); },
         [](const ScratchDir& d) {
             return "you may not write in " + folder_said(d)
                    + "; run rodheat in a folder you may write in";
         }},
        {"a file the run may not write",
         [](const ScratchDir& d) {
             write_file(d / "Zapis.txt", "an earlier run\n");
             fs::permissions(d / "Zapis.txt", fs::perms::owner_read | fs::perms::group_read
                                                  | fs::perms::others_read);
             HeldBackByPermissions::open_to_read(d.path());
         },
         [](const ScratchDir&) { return std::string("Permission denied"); }},
        {"a full disk",
         [](const ScratchDir& d) {
             fs::create_symlink("/dev/full", d / "Zapis.txt");
             HeldBackByPermissions::open_to_read(d.path());
         },
         [](const ScratchDir&) { return std::string("No space left on device"); }},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        c.prepare(dir);
        const Outcome run = run_program(held_back.command(), dir.path());
        HeldBackByPermissions::open_to_read(dir.path());
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err, "rodheat: cannot write Zapis.txt: " + c.said(dir) + "\n") << c.what;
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

// The whole rows of a run that fit in `room` bytes: where a disk of that
// size fills, the file keeps these and nothing of the next row.
std::size_t rows_that_fit(std::uintmax_t room, const std::string& profile = approved_profile())
{
    std::size_t rows = 0;
    for (std::size_t end = profile.find('\n'); end != std::string::npos && end < room;
         end = profile.find('\n', end + 1))
        ++rows;
    return rows;
}

// Disks of whole pages that fill part way through a run (one page, half the
// run's, all but the last): a disk fills part way through a row, and pages
// that hold the whole run give none.
std::vector<std::uintmax_t> pages_that_fill_mid_run(std::size_t run_bytes)
{
    std::vector<std::uintmax_t> pages;
    for (const std::uintmax_t n :
         {std::uintmax_t{1}, run_bytes / 2 / page_size(), (run_bytes - 1) / page_size()})
        if (n >= 1 && n * page_size() < run_bytes
            && std::find(pages.begin(), pages.end(), n) == pages.end())
            pages.push_back(n);
    return pages;
}

// A disk that fills part way through a run, on a small disk of the run's
// own: the run stops at the row that does not get in, with the disk's
// reason, and the file holds the whole rows before it.
TEST(Program, ADiskThatFillsMidRunLeavesTheWholeRowsBeforeIt)
{
    std::string why_not;
    const Command unshare = private_mount_namespace(why_not);
    if (unshare.empty())
        GTEST_SKIP() << "no small disk of a run's own here, which needs root or user namespaces: "
                     << why_not;
    const std::vector<std::uintmax_t> sizes = pages_that_fill_mid_run(approved_profile().size());
    if (sizes.empty())
        GTEST_SKIP() << "a page here (" << page_size() << " bytes) holds the whole run";
    for (const std::uintmax_t pages : sizes) {
        ScratchDir dir;
        fs::create_directory(dir / "disk");
        const Outcome run =
            run_program(under(on_a_small_disk(unshare, dir / "disk", pages, dir / "left.txt"),
                              {RODHEAT_PROGRAM}),
                        dir.path());
        const std::size_t rows = rows_that_fit(pages * page_size());
        EXPECT_EQ(run.status, 1) << pages << " pages";
        EXPECT_EQ(run.out, "") << pages << " pages";
        EXPECT_EQ(run.err, "rodheat: cannot write Zapis.txt: No space left on device\n")
            << pages << " pages";
        EXPECT_EQ(read_file(dir / "left.txt"), first_rows(rows)) << pages << " pages";
    }
}

// A write that fails for want of room at any row, the first, one in the
// middle or the last: the run stops there with the reason, and the file
// holds the rows before it.
TEST(Program, ARowThatFindsTheDiskFullIsTheLastTried)
{
    for (const std::size_t row : {0, 50, 100}) {
        ScratchDir dir;
        const Command full_at_row = strace_injecting(
            "write", "error=ENOSPC:when=" + std::to_string(row + 1), dir / "Zapis.txt");
        const Outcome run = run_program(under(full_at_row, {RODHEAT_PROGRAM}), dir.path());
        EXPECT_EQ(run.status, 1) << "row " << row;
        EXPECT_EQ(run.out, "") << "row " << row;
        EXPECT_EQ(run.err, "rodheat: cannot write Zapis.txt: No space left on device\n")
            << "row " << row;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), first_rows(row)) << "row " << row;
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

// When the file cannot be truncated to its last whole row, after a row that
// got in in part, the one line says so as well.
TEST(Program, AFileThatCannotBeTruncatedIsSaidToBe)
{
    ScratchDir dir;
    const UnshrinkableFile file(""); // empty, so that it can be emptied
    file.link_as(dir / "Zapis.txt");
    const Outcome run = run_program(
        under(file_size_limit(first_rows(50).size() + 100), {RODHEAT_PROGRAM}), dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rodheat: cannot write Zapis.txt: File too large; cannot truncate it to its "
                       "last whole row: Operation not permitted\n");
    EXPECT_EQ(file.text().substr(0, first_rows(50).size()), first_rows(50));
}

// Runs started together in one folder run one after another: the file ends
// as one run's rows, and each of them did its whole run.
TEST(Program, RunsInOneFolderRunOneAfterAnother)
{
    for (int round = 0; round < 3; ++round) {
        ScratchDir dir;
        for (const Outcome& run : run_together(8, {RODHEAT_PROGRAM}, dir.path())) {
            EXPECT_EQ(run.status, 0) << "round " << round;
            EXPECT_EQ(run.out, "") << "round " << round;
            EXPECT_TRUE(run.err == "" || run.err == waiting_in(dir)) << run.err;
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
        EXPECT_EQ(run.out, "") << which;
        EXPECT_EQ(run.err, closed == 2 ? "" : waiting_in(dir)) << which;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), approved_profile()) << which;
    }
}

// Two of the program's own runs never overlap: one started while another is
// stopped after its first row waits in flock, having said so, and neither
// empties the file nor writes to it; once the first goes on, both finish,
// and the file is one run's rows.
TEST(Program, ARunStartedDuringAnotherWaitsForItToFinish)
{
    ScratchDir dir;
    Started first(under(stopped_after_first_write_to(dir / "Zapis.txt"), {RODHEAT_PROGRAM}),
                  dir.path());
    ASSERT_TRUE(first.wait_for([&] {
        return stopped_after_its_first_write(first.id(), dir / "Zapis.txt");
    })) << "it ended before it was looked at";
    EXPECT_EQ(read_file(dir / "Zapis.txt"), first_rows(1));

    Started second({RODHEAT_PROGRAM}, dir.path());
    EXPECT_TRUE(second.wait_for([&] { return blocked_in(second.id(), SYS_flock); }))
        << "the second run did not wait for the first";
    EXPECT_EQ(read_file(dir / "Zapis.txt"), first_rows(1)) << "the second run touched the file";

    first.wait_for([&] { // SIGCONT until it is over: the stop may come after one
        go_on(first.id());
        return false;
    });
    const Outcome one = first.finish(), other = second.finish();
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out + one.err, "");
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.out, "");
    EXPECT_EQ(other.err, waiting_in(dir)) << "said once, on standard error";
    EXPECT_EQ(read_file(dir / "Zapis.txt"), approved_profile());
}

// A run on a Zapis.txt it may not write has nothing to wait for: it fails at
// once with the reason, while another run holds the lock, and leaves the
// file as it was.
TEST(Program, ARunThatMayNotWriteTheFileFailsWithoutWaiting)
{
    const HeldBackByPermissions held_back;
    ScratchDir dir;
    write_file(dir / "Zapis.txt", "another run's rows\n");
    fs::permissions(dir / "Zapis.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    HeldBackByPermissions::open_to_read(dir.path());
    HeldProfile held(dir);

    Started run(held_back.command(), dir.path());
    EXPECT_FALSE(run.wait_for([&] { return blocked_in(run.id(), SYS_flock); }))
        << "it waited for the lock";
    held.release();
    const Outcome outcome = run.finish();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "rodheat: cannot write Zapis.txt: Permission denied\n");
    EXPECT_EQ(read_file(dir / "Zapis.txt"), "another run's rows\n");
}

// A run in a folder without Zapis.txt locks the file it makes, from before
// its first row.
TEST(Program, ARunInAFolderWithoutTheFileLocksTheFileItMakes)
{
    ScratchDir dir;
    Started run(under(stopped_after_first_write_to(dir / "Zapis.txt"), {RODHEAT_PROGRAM}),
                dir.path());
    ASSERT_TRUE(run.wait_for([&] {
        return stopped_after_its_first_write(run.id(), dir / "Zapis.txt");
    })) << "it ended before it was looked at";
    EXPECT_EQ(read_file(dir / "Zapis.txt"), first_rows(1));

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

// With a standard stream closed, the program's files may get descriptor 0,
// 1 or 2: a failure's line must still go to standard error alone, never into
// the profile file.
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
            // Of two arguments, the first is answered.
            {{"--version", "--help"}, 0, "rodheat " + project_version() + "\n", ""},
            {{"now", "--version"},
             2,
             "",
             "rodheat: unexpected argument 'now'\nTry 'rodheat --help'.\n"},
        },
        dir.path());
    EXPECT_EQ(read_file(dir / "Zapis.txt"), earlier) << "the file was touched";
}

} // namespace
