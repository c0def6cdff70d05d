// The Windows program under Wine where Zapis.txt cannot be written: status
// 1, the cause in a Windows user's words, with the folder named as Explorer
// names it, and the file left with whole rows only, with their own line
// ends, wherever in the run the disk fills.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "built.h"
#include "files.h"
#include "process.h"
#include "small_disk.h"
#include "wine.h"

namespace {

const std::string earlier = with_crlf(first_rows(50)); // an earlier run's first rows

// A Zapis.txt that another program holds, as a spreadsheet program does
// (sharing nothing, or sharing it for reading only), that has the read-only
// attribute, that stands in a folder the user may not write, or that the
// disk has no room for: the cause in Windows' terms, and the file as it was.
TEST(Platform, WindowsProgramNamesTheWindowsCause)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const std::string hold_file = helpers + "/hold_file.exe";
    ASSERT_TRUE(built(hold_file, "windows-i686"));
    WineSession session;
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

    // A disk that takes no row at all: the file is left empty.
    {
        ScratchDir dir;
        write_file(dir / "Zapis.txt", earlier);
        const Outcome run = run_program(under(strace_writes_to(dir / "Zapis.txt", "error=ENOSPC"),
                                              {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}),
                                        dir.path(), wine);
        const std::string full = windows_line("the disk is full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(own_part(run.err, full), full);
        EXPECT_EQ(read_file(dir / "Zapis.txt"), "");
    }

    // Root writes a read-only file and in any folder all the same, under
    // Wine as elsewhere: there the runs are nobody's, with a Wine of nobody's
    // own. A folder nobody may write is root's.
    ScratchDir read_only, not_writable;
    write_file(read_only / "Zapis.txt", earlier);
    fs::permissions(read_only / "Zapis.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(not_writable.path(), fs::perms::owner_all | fs::perms::group_read
                                             | fs::perms::group_exec | fs::perms::others_read
                                             | fs::perms::others_exec);
    Command wine_run = {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM};
    RunOptions user = wine;
    std::unique_ptr<NobodysWine> nobody;
    if (::geteuid() == 0) {
        nobody = std::make_unique<NobodysWine>();
        for (const fs::path& p : {read_only.path(), read_only / "Zapis.txt"})
            ASSERT_EQ(::chown(p.c_str(), NobodysWine::nobody, NobodysWine::nobody), 0) << p;
        wine_run = NobodysWine::run({nobody->program(RODHEAT_WINDOWS_PROGRAM).string()});
        user = nobody->options();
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

// A Zapis.txt the run may not write has nothing to wait for: the run fails
// at once with its cause while another run holds the lock.
TEST(Platform, AWindowsRunThatMayNotWriteTheFileFailsWithoutWaiting)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    const std::string hold_file = helpers + "/hold_file.exe";
    ASSERT_TRUE(built(hold_file, "windows-i686"));
    ScratchDir dir;
    write_file(dir / "Zapis.txt", earlier);
    fs::permissions(dir / "Zapis.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // As in the test above: nobody's runs where the tests are root's.
    Command program = {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, holding = {RODHEAT_WINE, hold_file};
    RunOptions user = wine;
    std::unique_ptr<NobodysWine> nobody;
    if (::geteuid() == 0) {
        nobody = std::make_unique<NobodysWine>();
        for (const fs::path& p : {dir.path(), dir / "Zapis.txt"})
            ASSERT_EQ(::chown(p.c_str(), NobodysWine::nobody, NobodysWine::nobody), 0) << p;
        program = NobodysWine::run({nobody->program(RODHEAT_WINDOWS_PROGRAM).string()});
        holding = NobodysWine::run({nobody->program(hold_file).string()});
        user = nobody->options();
    }
    Started holder(under(holding, {"Zapis.txt", "lock"}), dir.path(), user);
    ASSERT_TRUE(holder.wait_for([&] { return fs::exists(dir / "Zapis.txt.held"); }))
        << "the lock was not taken: " << holder.so_far().err;

    Started run(program, dir.path(), user);
    const bool waited = run.wait_for(
        [&] { return run.so_far().err.find("rodheat: waiting for") != std::string::npos; });
    write_file(dir / "Zapis.txt.release", "");
    EXPECT_FALSE(waited) << "it waited for the lock";
    const Outcome outcome = run.finish();
    EXPECT_EQ(holder.finish().status, 0);
    const std::string said = windows_line("the file is read-only");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(own_part(outcome.err, said), said);
    EXPECT_EQ(read_file(dir / "Zapis.txt"), earlier);
}

// A folder at Zapis.txt is named by the folder it stands in, as Explorer
// names it: by its full path, a drive's root with its backslash; a
// read-only folder is a folder all the same.
TEST(Platform, WindowsProgramNamesTheFolderOfAFolderInTheFilesPlace)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    WineSession session;

    // A drive of the prefix's own, its root a scratch folder: the first
    // letter from Y: down that is not in use.
    ScratchDir drive_root;
    const fs::path devices = fs::path(RODHEAT_WINEPREFIX) / "dosdevices";
    char letter = 'y';
    while (letter > 'd' && fs::exists(fs::symlink_status(devices / (std::string(1, letter) + ":"))))
        --letter;
    const fs::path drive = devices / (std::string(1, letter) + ":");
    fs::create_symlink(drive_root.path(), drive);
    struct Unmapped {
        fs::path drive;
        ~Unmapped() { fs::remove(drive); }
    } unmapped{drive};

    struct Case {
        const char* what;
        const fs::path& folder;
        std::string named;
        bool read_only;
    };
    ScratchDir plain, read_only;
    const std::string root = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":\\";
    for (const Case& c :
         {Case{"a folder", plain.path(), windows_path(plain.path()), false},
          Case{"a read-only folder", read_only.path(), windows_path(read_only.path()), true},
          Case{"a folder at a drive's root", drive_root.path(), root, false}}) {
        fs::create_directory(c.folder / "Zapis.txt");
        if (c.read_only)
            fs::permissions(c.folder / "Zapis.txt",
                            fs::perms::owner_write | fs::perms::group_write
                                | fs::perms::others_write,
                            fs::perm_options::remove);
        const Outcome run = run_program({RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}, c.folder, wine);
        const std::string said = windows_line("it is a folder", c.named);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(own_part(run.err, said), said) << c.what;
        EXPECT_TRUE(fs::is_directory(c.folder / "Zapis.txt")) << c.what;
    }
}

// The whole rows of a run with Windows' line end that fit in `room` bytes.
std::size_t windows_rows_that_fit(std::uintmax_t room)
{
    const std::string profile = with_crlf(approved_profile());
    std::size_t rows = 0;
    for (std::size_t end = profile.find('\n'); end != std::string::npos && end < room;
         end = profile.find('\n', end + 1))
        ++rows;
    return rows;
}

// A disk that fills part way through a run, on a small disk of the run's
// own: the run stops at the row that does not get in, saying the disk is
// full, and the file holds the whole rows before it, each with its "\r\n".
// The Wine server runs on the disk's side too: it opens the files.
TEST(Platform, AWindowsRunOnADiskThatFillsLeavesTheWholeRowsBeforeIt)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    std::string why_not;
    const Command unshare = private_mount_namespace(why_not);
    if (unshare.empty())
        GTEST_SKIP() << "no small disk of a run's own here, which needs root or user namespaces: "
                     << why_not;
    const std::size_t run_bytes = with_crlf(approved_profile()).size();
    std::vector<std::uintmax_t> sizes;
    for (const std::uintmax_t n :
         {std::uintmax_t{1}, run_bytes / 2 / page_size(), (run_bytes - 1) / page_size()})
        if (n >= 1 && n * page_size() < run_bytes)
            sizes.push_back(n);
    if (sizes.empty())
        GTEST_SKIP() << "a page here (" << page_size() << " bytes) holds the whole run";

    WineSession::prefix_ready();
    const std::string full = windows_line("the disk is full");
    for (const std::uintmax_t pages : sizes) {
        ScratchDir dir;
        fs::create_directory(dir / "disk");
        fs::create_directory(dir / "tmp");
        const Outcome run =
            run_program(under(on_a_small_disk(unshare, dir / "disk", pages, dir / "left.txt"),
                              with_a_wine_server_of_its_own(
                                  dir / "tmp", {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM})),
                        dir.path(), wine);
        EXPECT_EQ(run.status, 1) << pages << " pages: " << run.err;
        EXPECT_EQ(own_part(run.err, full), full) << pages << " pages";
        EXPECT_EQ(read_file(dir / "left.txt"),
                  with_crlf(first_rows(windows_rows_that_fit(pages * page_size()))))
            << pages << " pages";
    }
}

// A write that fails for want of room at any row, the first, one in the
// middle or the last: the run stops there, saying the disk is full, and the
// file holds the rows before it, each with its "\r\n".
TEST(Platform, AWindowsRowThatFindsTheDiskFullIsTheLastTried)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_PROGRAM, "windows-i686"));
    WineSession session;
    const std::string full = windows_line("the disk is full");
    for (const std::size_t row : {0, 50, 100}) {
        ScratchDir dir;
        const Command full_at_row =
            strace_writes_to(dir / "Zapis.txt", "error=ENOSPC:when=" + std::to_string(row + 1));
        const Outcome run = run_program(under(full_at_row, {RODHEAT_WINE, RODHEAT_WINDOWS_PROGRAM}),
                                        dir.path(), wine);
        EXPECT_EQ(run.status, 1) << "row " << row;
        EXPECT_EQ(run.out, "") << "row " << row;
        EXPECT_EQ(own_part(run.err, full), full) << "row " << row;
        EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(first_rows(row))) << "row " << row;
    }
}

} // namespace
