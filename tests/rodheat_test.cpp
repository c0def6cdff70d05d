// The built program, run for real in a scratch folder.
#include <gtest/gtest.h>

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
        {"a folder in its place", [](const ScratchDir& d) { fs::create_directory(d / "Zapis.txt"); },
         "Is a directory"},
        {"a full disk", [](const ScratchDir& d) { fs::create_symlink("/dev/full", d / "Zapis.txt"); },
         "No space left on device"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        c.prepare(dir);
        const Outcome run = run_rodheat(dir);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err, std::string("rodheat: cannot write Zapis.txt: ") + c.reason + "\n") << c.what;
    }
}

// A file that fills up part way through the run: the rows before the one
// that did not fit stay as they were written, and the run goes no further.
TEST(Program, ARowThatDoesNotFitEndsTheRunAndKeepsTheRowsBeforeIt)
{
    const std::string& expected = profile_of_a_run();
    const std::vector<std::string> rows = lines_of(expected);
    const std::size_t complete = rows.size() / 2;
    std::size_t limit = 0;
    for (std::size_t r = 0; r < complete; ++r)
        limit += rows[r].size() + 1;
    limit += 100; // part of the next row fits

    ScratchDir dir;
    const Outcome run = run_rodheat(dir, {{}, limit});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rodheat: cannot write Zapis.txt: File too large\n");

    const std::string file = read_file(dir / "Zapis.txt");
    EXPECT_LE(file.size(), limit);
    EXPECT_EQ(file, expected.substr(0, file.size())) << "what is in the file is as written";
    EXPECT_EQ(lines_of(file).size(), complete + 1) << complete << " rows and the start of the next";
}

} // namespace
