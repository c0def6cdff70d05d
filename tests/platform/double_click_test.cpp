// rodheat.exe started by a double-click, as Explorer starts it: in a console
// window of its own, on a display of the test's own (Xvfb) that xdotool
// types into. After a failure the window waits for Enter, so that its line
// can be read; nowhere else does it wait.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "built.h"
#include "files.h"
#include "proc.h"
#include "process.h"
#include "wine.h"

namespace {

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
        ASSERT_TRUE(built(helpers + "/double_click.exe", "windows-i686"));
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
    const auto cpu_ticks = [&] { return cpu_ticks_of(program); };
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
// a scheduled task), whether its output goes to a file or to the window.
// The program must not prompt nor wait there: its one line, status 1.
// Should it read, the helper lets the pipe go, so that the test still ends.
TEST_F(DoubleClicked, AWindowWhoseInputIsAPipeDoesNotWait)
{
    fs::create_directory(dir / "Zapis.txt");
    struct Case {
        const char* what;
        Command how;
    };
    for (const Case& c : {Case{"output to a file", {"--input-pipe", "--output", "errors.txt"}},
                          Case{"output to the window", {"--input-pipe"}}}) {
        Started& run = double_click({}, c.how);
        const Outcome outcome = run.finish();
        EXPECT_EQ(outcome.status, 1) << c.what;
        EXPECT_EQ(lines_said(run), std::vector<std::string>{"ended 1"})
            << c.what << ": it asked for input";
    }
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

// The run's lock on the file is let go before its window waits: a failure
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

    ASSERT_EQ(lock_of(dir.path(), options), "lock free\r\nrows unlocked\r\n")
        << "the waiting window holds the lock";
    const Outcome second = run_program({RODHEAT_WINE, "rodheat.exe"}, dir.path(), options);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));
    EXPECT_FALSE(first.ended()) << "the first run stopped waiting";

    type("Return");
    EXPECT_EQ(first.finish().status, 1);
}

} // namespace
