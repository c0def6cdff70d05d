// rodheat_verify, the built tool, passes a run's profile file and names the
// first thing wrong with any other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers.h"
#include "files.h"

namespace {

const std::string separator = "        ";

// A run's profile file with the value of one node of one row replaced.
std::string with_value(std::size_t row, std::size_t node, const std::string& text)
{
    std::vector<std::string> rows = lines_of(approved_profile());
    std::string& line = rows.at(row);
    std::size_t at = 0;
    for (std::size_t i = 0; i < node; ++i)
        at = line.find(separator, at) + separator.size();
    line.replace(at, line.find(' ', at) - at, text);
    return text_of(rows);
}

TEST(Verify, PassesARunAndSaysWhatIsWrongWithAnyOtherFile)
{
    struct Case {
        const char* what;
        const char* content; // nullptr: the file is not there; "/": a folder
        std::string text;
        std::string error; // "" when the file is right
    };
    const std::vector<Case> cases = {
        {"a run", "", approved_profile(), ""},
        {"a run with Windows' line ends", "", with_crlf(approved_profile()), ""},
        {"a wrong value in the last row", "", with_value(100, 10, "999"),
         "rodheat_verify: X: row 100, node 10 is 999, but the exact solution of the scheme is "
         "501.036962, more than half a unit of its sixth significant digit away\n"},
        {"a wrong value in row 50", "", with_value(50, 17, "700"),
         "rodheat_verify: X: row 50, node 17 is 700, but the exact solution of the scheme is "
         "660.030"},
        {"a value one unit of its sixth digit off", "", with_value(3, 18, "555.361"),
         "rodheat_verify: X: row 3, node 18 is 555.361,"},
        {"a value one unit of its sixth digit below", "", with_value(3, 18, "555.359"),
         "rodheat_verify: X: row 3, node 18 is 555.359,"},
        {"a wrong left end", "", with_value(40, 0, "501"),
         "rodheat_verify: X: row 40, node 0 is 501,"},
        {"a wrong right end", "", with_value(60, 19, "999"),
         "rodheat_verify: X: row 60, node 19 is 999,"},
        {"not a number", "", with_value(20, 5, "nan"), "rodheat_verify: X: row 20, node 5 is nan,"},
        {"a number with more after it", "", with_value(0, 3, "500x"),
         "rodheat_verify: X: row 0, node 3: \"500x\" is not a number\n"},
        {"a word", "", with_value(7, 2, "warm"),
         "rodheat_verify: X: row 7, node 2: \"warm\" is not a number\n"},
        {"a row one value short", "",
         approved_with([](auto& rows) { rows[51].erase(0, rows[51].find(separator) + 8); }),
         "rodheat_verify: X: row 51 has 19 values, 20 expected\n"},
        {"a row one value long", "", approved_with([](auto& rows) { rows[30] += "500        "; }),
         "rodheat_verify: X: row 30 has 21 values, 20 expected\n"},
        {"a blank line between rows", "",
         approved_with([](auto& rows) { rows.insert(rows.begin() + 50, ""); }),
         "rodheat_verify: X: row 50 has 0 values, 20 expected\n"},
        {"a row too many", "", approved_with([](auto& rows) { rows.push_back(rows.back()); }),
         "rodheat_verify: X: 102 rows, 101 expected\n"},
        {"half the rows", "", first_rows(50), "rodheat_verify: X: 50 rows, 101 expected\n"},
        {"an empty file", "", "", "rodheat_verify: X: 0 rows, 101 expected\n"},
        {"no file", nullptr, "", "rodheat_verify: cannot read X: No such file or directory\n"},
        {"a folder", "/", "", "rodheat_verify: cannot read X: Is a directory\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        if (c.content != nullptr && std::string(c.content) == "/")
            fs::create_directory(dir / "X");
        else if (c.content != nullptr)
            write_file(dir / "X", c.text);
        const Outcome run = run_program({RODHEAT_VERIFY, "X"}, dir.path());
        if (c.error.empty()) {
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
            EXPECT_EQ(run.err, "") << c.what;
            EXPECT_NE(run.out.find("Every value of the 101 rows lies within half a unit"),
                      std::string::npos)
                << c.what << ":\n"
                << run.out;
        } else {
            EXPECT_EQ(run.status, 1) << c.what;
            EXPECT_EQ(run.out, "") << c.what;
            EXPECT_EQ(run.err.substr(0, c.error.size()), c.error) << c.what;
        }
    }
}

// The file is Zapis.txt when none is named; --help (the approved text) and
// --version answer, and a command line it does not take is refused with
// status 2.
TEST(Verify, AnswersItsCommandLine)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", approved_profile());
    const Outcome plain = run_program({RODHEAT_VERIFY}, dir.path());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.rfind("| node | x | Zapis.txt, step 100 |", 0), 0u) << plain.out;

    expect_answers(
        RODHEAT_VERIFY,
        {
            {{"--help"}, 0, "", "", "rodheat_verify-help.txt"},
            {{"--version"}, 0, "rodheat_verify " + project_version() + "\n", ""},
            {{"-x"}, 2, "", "rodheat_verify: unknown option '-x'\nTry 'rodheat_verify --help'.\n"},
            {{"Zapis.txt", "other.txt"},
             2,
             "",
             "rodheat_verify: more than one file: 'Zapis.txt', 'other.txt'\nTry "
             "'rodheat_verify --help'.\n"},
        },
        dir.path());
}

} // namespace
