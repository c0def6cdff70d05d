// The solver and its profile file, checked against the mathematics of the
// scheme and the physics of the rod.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>

#include "exact_solution.h"
#include "files.h"
#include "solver_run.h"
#include "temp.h"

namespace {

constexpr int nodes = 20;
constexpr int steps = 100;
const std::string separator = "        ";

// The values of a row, which must each be followed by the eight-space
// separator; empty when the row is not made that way.
std::vector<std::string> values_of(const std::string& row)
{
    std::vector<std::string> values;
    for (std::size_t at = 0; at < row.size();) {
        const std::size_t end = row.find(' ', at);
        if (end == at || end == std::string::npos || row.compare(end, 8, separator) != 0)
            return {};
        values.push_back(row.substr(at, end - at));
        at = end + separator.size();
    }
    return values;
}

// One default run, made in a scratch folder, shared by the tests below.
class Run : public ::testing::Test {
protected:
    static inline std::string file;
    static inline std::vector<std::vector<std::string>> rows; // the values, as written

    static void SetUpTestSuite()
    {
        file = profile_of_a_run();
        for (const auto& line : lines_of(file))
            rows.push_back(values_of(line));
    }

    static double value(int row, int node) { return std::stod(rows.at(row).at(node)); }
};

TEST_F(Run, WritesTheApprovedFile) { EXPECT_EQ(file, approved_profile()); }

TEST_F(Run, WritesOneRowOfTwentyValuesPerLayer)
{
    ASSERT_EQ(rows.size(), steps + 1u);
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), nodes * 1u) << "a row is 20 values, each followed by eight spaces";
    EXPECT_EQ(file.back(), '\n');
    EXPECT_EQ(file.find('\n'), 221u) << "row 0: nineteen times 500 and once 1000";
}

TEST_F(Run, RowsGiveTheKnownTemperatures)
{
    struct Known {
        int row;
        int node;
        const char* text;
    };
    const std::vector<Known> known = {
        {2, 16, "500"}, {2, 17, "500.8"},   {2, 18, "538.4"},   {2, 19, "1000"},
        {3, 15, "500"}, {3, 16, "500.032"}, {3, 17, "502.272"}, {3, 18, "555.36"},
    };
    for (const auto& k : known)
        EXPECT_EQ(rows.at(k.row).at(k.node), k.text) << "row " << k.row << ", node " << k.node;

    std::vector<std::string> row0(nodes, "500");
    row0.back() = "1000";
    EXPECT_EQ(rows.at(0), row0);
    std::vector<std::string> row1 = row0;
    row1[18] = "520";
    EXPECT_EQ(rows.at(1), row1) << "the first step moves only the node beside the hot end";

    const std::vector<std::string> last = {"500",     "500",     "500",     "500",     "500",
                                           "500.002", "500.007", "500.028", "500.101", "500.336",
                                           "501.037", "502.946", "507.689", "518.388", "540.176",
                                           "580.034", "645.185", "739.872", "861.696", "1000"};
    EXPECT_EQ(rows.at(steps), last);
}

// Row r is the layer after r steps of the scheme. The exact solution of the
// scheme, from its sine modes, must agree with every printed value to within
// half a unit of its sixth significant digit.
TEST_F(Run, EveryLayerIsTheExactSolutionOfTheScheme)
{
    const DiscreteSolution exact;
    for (int r = 0; r <= steps; ++r)
        for (int i = 0; i < nodes; ++i) {
            const double printed = value(r, i);
            EXPECT_NEAR(printed, static_cast<double>(exact.at(i, r)),
                        sixth_digit_tolerance(printed))
                << "row " << r << ", node " << i;
        }
}

// Fixed ends, no temperature beyond those of the ends, and heat flowing only
// from the hot end inwards: no interior node ever cools.
TEST_F(Run, TheRodObeysThePhysics)
{
    for (int r = 0; r <= steps; ++r) {
        EXPECT_EQ(value(r, 0), 500.0) << "row " << r;
        EXPECT_EQ(value(r, nodes - 1), 1000.0) << "row " << r;
        for (int i = 0; i < nodes; ++i) {
            EXPECT_GE(value(r, i), 500.0) << "row " << r << ", node " << i;
            EXPECT_LE(value(r, i), 1000.0) << "row " << r << ", node " << i;
            if (r > 0 && i > 0 && i < nodes - 1) {
                EXPECT_GE(value(r, i), value(r - 1, i)) << "row " << r << ", node " << i;
            }
        }
    }
}

const std::string row0 = [] {
    std::string row;
    for (int i = 0; i < nodes; ++i)
        row += (i < nodes - 1 ? "500" : "1000") + separator;
    return row + "\n";
}();

TEST(Zapis, AppendsItsRowAfterWhatTheFileHolds)
{
    ScratchDir dir;
    const std::string earlier = "an earlier row\n";
    write_file(dir / "profile.txt", earlier);

    Temp gelezo;
    const std::string file = (dir / "profile.txt").string();
    gelezo.zapis(file.c_str());
    EXPECT_EQ(read_file(file), earlier + row0) << "the row is in the file once zapis returns";
    gelezo.zapis(file.c_str());
    EXPECT_EQ(read_file(file), earlier + row0 + row0);
}

TEST(Zapis, ARowThatDoesNotReachTheFileIsAnError)
{
    ScratchDir dir;
    fs::create_directory(dir / "a folder");
    fs::create_symlink("/dev/full", dir / "full");
    struct Case {
        fs::path file;
        int error;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {dir / "a folder", EISDIR, "Is a directory"}, // the open fails
        {dir / "no such folder" / "Zapis.txt", ENOENT, "No such file or directory"},
        {dir / "full", ENOSPC, "No space left on device"}, // the write fails
    };
    for (const auto& c : cases) {
        Temp gelezo;
        try {
            gelezo.zapis(c.file.c_str());
            ADD_FAILURE() << c.file << ": no error";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), c.error) << c.file;
            EXPECT_EQ(std::string(e.what()), "cannot write " + c.file.string() + ": " + c.reason);
        }
    }
}

// A limit to the size of the files this process writes, for as long as it
// lives; a write beyond it fails with EFBIG, as SIGXFSZ is ignored meanwhile.
class FileSizeLimit {
    rlimit before{};
    void (*handler)(int);

public:
    explicit FileSizeLimit(rlim_t bytes) : handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &before);
        const rlimit limit{bytes, before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

// A rod New cannot run soundly, or whose grid no longer matches its fields,
// is refused before its first row, with the field, its value and why. Each
// bound is tried at its edge: the last value accepted runs (see the table of
// runs below), the first beyond it is refused.
TEST(Temp, RefusesARodItCannotRunSoundly)
{
    struct Case {
        const char* change;
        void (*apply)(Temp&);
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"N = 50", [](Temp& t) { t.N = 50; }, "N = 50: the layers hold 20 nodes"},
        {"N = 10", [](Temp& t) { t.N = 10; }, "N = 10: the layers hold 20 nodes"},
        {"N = 1", [](Temp& t) { t.N = 1; },
         "N = 1: below 2, so the two ends are not distinct nodes"},
        {"L = 200", [](Temp& t) { t.L = 200; },
         "L = 200, H = 5: L / H gives 40 nodes, but the constructor set up N = 20; L and H "
         "cannot change after it"},
        {"H = 5.1", [](Temp& t) { t.H = 5.1; },
         "L = 100, H = 5.1: L / H gives 19 nodes, but the constructor set up N = 20; L and H "
         "cannot change after it"},
        {"H = 0", [](Temp& t) { t.H = 0; },
         "L = 100, H = 0: L / H gives inf nodes, but the constructor set up N = 20; L and H "
         "cannot change after it"},
        {"L / H = 2^31 - 1, the most nodes an int counts", [](Temp& t) { t.L = 10737418235; },
         "L = 10737418235, H = 5: L / H gives 2147483647 nodes, but the constructor set up "
         "N = 20; L and H cannot change after it"},
        {"L / H = 2^31, one node more", [](Temp& t) { t.L = 10737418240; },
         "L = 10737418240, H = 5: L / H gives 2147483648 nodes, but the constructor set up "
         "N = 20; L and H cannot change after it"},
        {"T1 = 0", [](Temp& t) { t.T1 = 0; },
         "T1 = 0: the left end is 500, as the constructor set it; T1 cannot change after it"},
        {"T1 = 600", [](Temp& t) { t.T1 = 600; },
         "T1 = 600: the left end is 500, as the constructor set it; T1 cannot change after it"},
        {"T2 = 2000", [](Temp& t) { t.T2 = 2000; },
         "T2 = 2000: the right end is 1000, as the constructor set it; T2 cannot change after it"},
        {"T2 = 900", [](Temp& t) { t.T2 = 900; },
         "T2 = 900: the right end is 1000, as the constructor set it; T2 cannot change after it"},
        {"J = 0", [](Temp& t) { t.J = 0; }, "J = 0: not a whole number from 1 to 21474836"},
        {"J = 0.5", [](Temp& t) { t.J = 0.5; }, "J = 0.5: not a whole number from 1 to 21474836"},
        {"J = 1.5", [](Temp& t) { t.J = 1.5; }, "J = 1.5: not a whole number from 1 to 21474836"},
        {"J = 21474837, k = 1e-7", [](Temp& t) { t.J = 21474837, t.k = 1e-7; },
         "J = 21474837: not a whole number from 1 to 21474836"},
        {"J = 1e9, k = 1e-12", [](Temp& t) { t.J = 1e9, t.k = 1e-12; },
         "J = 1e+09: not a whole number from 1 to 21474836"},
        {"J = 20", [](Temp& t) { t.J = 20; },
         "F = k J / (c H^2) = 0.8: outside 0 <= F <= 1/2, where the explicit scheme is stable"},
        {"F just above 1/2", [](Temp& t) { t.k = 25 * std::nextafter(0.5, 1.0); },
         "F = k J / (c H^2) = 0.5000000000000001: outside 0 <= F <= 1/2, where the explicit "
         "scheme is stable"},
        {"c = -1", [](Temp& t) { t.c = -1; },
         "F = k J / (c H^2) = -0.04: outside 0 <= F <= 1/2, where the explicit scheme is stable"},
        {"k = NaN", [](Temp& t) { t.k = std::numeric_limits<double>::quiet_NaN(); },
         "F = k J / (c H^2) = nan: outside 0 <= F <= 1/2, where the explicit scheme is stable"},
    };
    // A refused rod writes nothing, and one taken by mistake might never
    // end (a step that overflows the counter): a limit stops it with an error.
    const FileSizeLimit nothing_much(1 << 20);
    for (const auto& c : cases) {
        ScratchDir dir;
        write_file(dir / "Zapis.txt", "");
        InDir in(dir.path());
        Temp gelezo;
        c.apply(gelezo);
        try {
            gelezo.New();
            ADD_FAILURE() << c.change << ": not refused";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.refusal) << c.change;
        }
        EXPECT_EQ(read_file("Zapis.txt"), "") << c.change << ": no row before the refusal";
    }

    // Two nodes are the least grid with two distinct ends.
    EXPECT_NO_THROW(require_sound_rod(2, 10, 5, 500, 1000, {500, 1000}, 1, 0.04));

    // zapis alone writes a row of the layers' nodes or nothing.
    for (int N : {50, 10}) {
        ScratchDir dir;
        Temp gelezo;
        gelezo.N = N;
        const std::string file = (dir / "Zapis.txt").string();
        EXPECT_THROW(gelezo.zapis(file.c_str()), std::invalid_argument) << "N = " << N;
        EXPECT_FALSE(fs::exists(file)) << "N = " << N;
    }
}

// The changes New takes: k, c and J within the bounds. Each run is the exact
// solution of the scheme for its own step factor, node by node and row by
// row, over its 100 steps.
TEST(Temp, ASoundChangeRunsTheSchemeOfItsOwnStepFactor)
{
    struct Case {
        const char* change;
        double k, c, J, H;
    };
    const std::vector<Case> cases = {
        {"k = 0.5: F = 0.02", 0.5, 1, 1, 5},
        {"c = 2: F = 0.02", 1, 2, 1, 5},
        {"k = 2: F = 0.08", 2, 1, 1, 5},
        {"k = 12.5: F = 1/2, the bound", 12.5, 1, 1, 5},
        {"k = 0: F = 0, the rod stays as it starts", 0, 1, 1, 5},
        {"J = 2: 100 steps of 2, F = 0.08", 1, 1, 2, 5},
        {"J = 21474836, the longest step, k = 1e-7", 1e-7, 1, 21474836, 5},
        {"H = 4.9: L / H is still 20 nodes, F = 1 / 4.9^2", 1, 1, 1, 4.9},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        InDir in(dir.path());
        Temp gelezo;
        gelezo.k = c.k;
        gelezo.c = c.c;
        gelezo.J = c.J;
        gelezo.H = c.H;
        gelezo.New();

        Rod rod;
        rod.J = c.J;
        rod.H = c.H;
        rod.diffusivity = static_cast<long double>(c.k) / c.c;
        const DiscreteSolution exact(rod);
        const std::vector<std::string> lines = lines_of(read_file("Zapis.txt"));
        ASSERT_EQ(lines.size(), steps + 1u) << c.change;
        int off = 0;
        for (int r = 0; r <= steps; ++r) {
            const std::vector<std::string> row = values_of(lines[r]);
            ASSERT_EQ(row.size(), nodes * 1u) << c.change << ", row " << r;
            for (int i = 0; i < nodes; ++i) {
                const double printed = std::stod(row[i]);
                if (!within_sixth_digit(printed, exact.at(i, r)) && ++off <= 5)
                    ADD_FAILURE() << c.change << ": row " << r << ", node " << i << " is " << row[i]
                                  << ", the exact solution " << static_cast<double>(exact.at(i, r));
            }
        }
        EXPECT_EQ(off, 0) << c.change;
    }
}

// When a row fails and the file cannot then be truncated to its last whole
// row either, the error is the row's, and its message names both.
TEST(Zapis, ADoubleFailureIsTheRowsWithBothReasons)
{
    const ProfileError e =
        cannot_write("Zapis.txt", EFBIG, std::error_code(EPERM, std::generic_category()));
    EXPECT_EQ(e.code(), std::error_code(EFBIG, std::generic_category()));
    EXPECT_EQ(std::string(e.what()), "cannot write Zapis.txt: File too large; cannot truncate it "
                                     "to its last whole row: Operation not permitted");
    EXPECT_EQ(e.message("the disk is full"), "cannot write Zapis.txt: the disk is full; cannot "
                                             "truncate it to its last whole row: Operation not "
                                             "permitted")
        << "the row's reason in other words, the rest as it is";
    EXPECT_EQ(cannot_write("Zapis.txt", 0).code().value(), EIO) << "a failure without a reason";
}

// A regular file is truncated to its last whole row, the length it had
// before the row that failed. A file no longer than that, such as a new one
// put at its name during a run, is left as it is: truncating never lengthens
// a file.
TEST(Zapis, TruncatesToTheLastWholeRowAndNeverLengthensAFile)
{
    struct Case {
        const char* what;
        std::string text;
        std::streamoff before;
        std::string left;
    };
    const std::vector<Case> cases = {
        {"part of a row after the last whole one", "row 0\nrow", 6, "row 0\n"},
        {"a file of the length before the row", "row 0\n", 6, "row 0\n"},
        {"a file shorter than that", "new\n", 6, "new\n"},
        {"a file whose length was not known", "row 0\nrow", -1, "row 0\nrow"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string file = (dir / "Zapis.txt").string();
        write_file(file, c.text);
        EXPECT_FALSE(truncate_to_last_whole_row(file.c_str(), c.before)) << c.what;
        EXPECT_EQ(read_file(file), c.left) << c.what;
    }
    ScratchDir dir;
    fs::create_directory(dir / "Zapis.txt");
    EXPECT_FALSE(truncate_to_last_whole_row((dir / "Zapis.txt").c_str(), 0))
        << "a folder is no file to truncate";
}

// New follows the file's length from its first row on: after a failed row
// the file is truncated to what it held before that row, earlier rows of any
// run included.
TEST(Zapis, ARunTruncatesAFailedRowToWhatTheFileHeldBeforeIt)
{
    ScratchDir dir;
    const std::string earlier = "an earlier run's row\n";
    write_file(dir / "Zapis.txt", earlier);
    InDir in(dir.path());
    const FileSizeLimit room(earlier.size() + first_rows(50).size() + 100);
    Temp gelezo;
    try {
        gelezo.New();
        ADD_FAILURE() << "row 50 did not fail";
    } catch (const ProfileError& e) {
        EXPECT_EQ(e.code().value(), EFBIG);
    }
    EXPECT_EQ(read_file("Zapis.txt"), earlier + first_rows(50));
}

// Once New is over, a zapis called on its own finds its file's length
// afresh, every time: after a failed row, that file is truncated to its own
// last whole row.
TEST(Zapis, ARowWrittenOnItsOwnIsTruncatedToItsOwnFile)
{
    ScratchDir dir;
    Temp gelezo;
    {
        InDir in(dir.path());
        gelezo.New(); // Zapis.txt, 101 rows long
    }
    const std::string other = (dir / "other.txt").string(), small = (dir / "small.txt").string();
    const std::string earlier = first_rows(9);
    write_file(small, earlier);
    const FileSizeLimit room(earlier.size() + 100);
    gelezo.zapis(other.c_str()); // a row that fits: the last layer
    EXPECT_EQ(read_file(other), lines_of(approved_profile()).back() + "\n");
    EXPECT_THROW(gelezo.zapis(small.c_str()), ProfileError);
    EXPECT_EQ(read_file(small), earlier) << "truncated to another file's length";
}

} // namespace
