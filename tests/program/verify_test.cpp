// rodheat_verify, the built tool, passes a run's profile file and any right
// solver's, as the tools people use write it, names the first thing wrong
// with any other file and, where the whole file shows it, the slip that
// made it; and answers any file at all, in bounded memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "answers.h"
#include "files.h"

namespace {

// Feeds whole profile files to the built checker and compares its exit status and both output
// streams with what is expected. The contents come from the approved profile with a value or row
// edited, from fixture files, or from Solver, which computes layers and prints them in a chosen
// style. Each table of cases writes one content as X in a fresh ScratchDir and runs the command
// that verify() builds in that folder; right files must give status 0, faulty ones status 1. The
// separator is the eight spaces that follow a value in a row of the approved profile, the last
// value of the row included.
const std::string separator = "        ";

// Every run of the tool has a limit on its processor time: one that loops
// instead of ending (a reader that never sees the end of a file) is ended
// by SIGXCPU and fails its test. The limit counts the run's own work, not
// the machine's load or the wall clock; a right run needs some milliseconds.
Command verify(const std::string& file)
{
    // The limit is in seconds, and prlimit passes it on to the program it starts. The "--" ends
    // prlimit's own options, so whatever follows is the command. Because the result is itself a
    // full command, another prefix can go in front of it, as the memory test does, and both limits
    // then hold. The file name is one element of its own, so spaces or a line end in it don't
    // split it.
    return {"prlimit", "--cpu=20", "--", RODHEAT_VERIFY, file};
}

// A run's profile file with the value of one node of one row replaced.
std::string with_value(std::size_t row, std::size_t node, const std::string& text)
{
    // Rows and nodes count from 0. at() throws for a row that isn't there, but the node isn't
    // checked: it must be one of the row's 20.
    std::vector<std::string> rows = lines_of(approved_profile());
    std::string& line = rows.at(row);
    std::size_t at = 0;
    // Each turn moves past one value and its eight spaces. In row 0, whose first values are "500",
    // the start goes 0, 11, 22, 33, so node 3 begins at byte 33.
    for (std::size_t i = 0; i < node; ++i)
        at = line.find(separator, at) + separator.size();
    // The value ends at the first space after its start. This holds for node 19 too, since the
    // last value is followed by the separator. The new text may be longer or shorter, or hold a
    // zero byte, as it is put in by its own length.
    line.replace(at, line.find(' ', at) - at, text);
    return text_of(rows);
}

// Takes off the whole run of line-end characters, not just one: "\r\n" goes completely, and blank
// lines at the end would go as well. The empty check comes first because back() on an empty string
// is undefined; a text of line ends alone comes back empty.
std::string without_last_line_end(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// A file's text with the value of one node of one row replaced, the values
// separated by single spaces.
std::string with_field(const std::string& text, std::size_t row, std::size_t node,
                       const std::string& value)
{
    // The counterpart of with_value() for text that Solver writes with its default separator. It
    // can't be used on the approved profile, where eight spaces in a row would each count as a
    // step to the next node.
    std::vector<std::string> rows = lines_of(text);
    std::string& line = rows.at(row);
    std::size_t at = 0;
    // Steps over one value and one space. In the "%.2f" file, nodes 0 to 15 of row 3 are all
    // "500.00", seven bytes each with the space, so node 16 starts at byte 112.
    for (std::size_t i = 0; i < node; ++i)
        at = line.find(' ', at) + 1;
    // The last value of a row has no space after it here. find() then gives npos, and replace()
    // cuts the huge count down to what is left of the line, so the last node works like the
    // others.
    line.replace(at, line.find(' ', at) - at, value);
    return text_of(rows);
}

std::string fixture(const char* name)
{
    // The folder of the fixtures is fixed when the test is built, so the scratch folder a run
    // works in doesn't matter. The bytes have to arrive unchanged: one of the fixtures is there
    // for its byte-order mark and its \r\n line ends.
    return read_file(fs::path(RODHEAT_VERIFY_FIXTURES) / name);
}

// A solver of the test's own for the rod: the explicit scheme, with the
// slips a solver may be written with, and its layers written as a C
// program writes them with printf.
struct Solver {
    // Nodes stand 5 apart from x = 0, so 20 of them end at x = 95; 21 put one more at x = 100 and
    // move the hot end there.
    int nodes = 20;
    // Steps, not rows: with the starting layer written, 100 steps give 101 rows, and without it
    // 100.
    int steps = 100;
    // kJ / (c H^2) with k, J and c all 1 and H = 5, that is 1 / 25. Above 1/2 the explicit scheme
    // is unstable, which one of the slips relies on.
    double F = 0.04;
    bool starting_layer = true;   // written before the first step
    // Shows only at the ends, and only when ends_carried is false: the step overwrites the
    // interior nodes whatever they held. With 500 only the right end comes out wrong, since the
    // left end is 500 anyway; with 0 both ends do.
    double fresh = 500;           // what a new layer holds before its nodes are worked out
    bool ends_carried = true;     // false: the new layer's ends are left as fresh made them
    // Takes precedence over ends_carried at the right end, because layers() works this end out
    // after the ends are carried over.
    bool insulated_right = false; // the right end worked out as a node without heat flow
    // With the ends carried over, this value stays in node 19 through all the layers, so a wrong
    // one is a fault from row 0 on. The left end has no such setting: layers() starts it at 500.
    double hot_end = 1000;        // the right end of the starting layer
    double inside = 500;          // the interior nodes of the starting layer
    // The same rows again, as a program that appends to its file leaves them; the text in first is
    // still written just once.
    int runs = 1;                 // one after another in the file
    bool one_row_per_node = false;
    // The count starts again at 0 with each run in the file. When the layers are turned, it
    // numbers the nodes instead, as it counts the lines written.
    bool row_numbers = false; // a first column numbering the rows from 0
    // Handed to snprintf with one double, so it must hold exactly one conversion for a double.
    // Text around the conversion is allowed and is how some cases put something after the last
    // value as well ("%.17g ", "%g,") or quotes around each value.
    const char* format = "%.17g";
    // Goes between two values and after a row number, but not after the last value of a row. A
    // mark that should follow the last value too belongs in format.
    std::string between = " "; // the values
    std::string line_end = "\n";
    bool decimal_comma = false;
    // Put in front of the text as it stands, so a line of column names must bring its own line
    // end, and a byte-order mark must come before the names.
    std::string first; // a byte-order mark, a line of column names
    bool last_line_end = true;

    // Returns the layers to be written, in the order of time. With the starting layer among them,
    // the index is the step: layers()[100] is the layer after 100 steps. Without it, index r is
    // the layer after r + 1 steps.
    std::vector<std::vector<double>> layers() const
    {
        // Layer 0: the interior first, then both ends over it. Node 0 is at 500, as is the
        // interior unless a case changes it, so the rod warms from the right end alone.
        std::vector<double> u(nodes, inside);
        u.front() = 500.0;
        u.back() = hot_end;
        std::vector<std::vector<double>> written;
        // The loop has no condition of its own: it ends at the return, after layer `steps` has
        // been written and before another step is taken. Checking before the push would lose the
        // last layer; with steps = 0 just the starting layer comes out.
        for (int j = 0;; ++j) {
            if (j > 0 || starting_layer)
                written.push_back(u);
            if (j == steps)
                return written;
            // A new layer is built apart from the old one, as the scheme needs the old values of
            // both neighbours. Working in u itself would mix layers, since node i would see its
            // left neighbour already moved on.
            std::vector<double> next(nodes, fresh);
            if (ends_carried) {
                next.front() = u.front();
                next.back() = u.back();
            }
            // Interior nodes only; the bounds keep i - 1 and i + 1 inside the layer. Near the hot
            // end, step 1 gives node 18 as 500 + 0.04 * (500 - 1000 + 1000) = 520, step 2 gives
            // 538.4 and step 3 gives 555.36. These are the numbers that many of the expected
            // messages and edited values rest on.
            for (int i = 1; i + 1 < nodes; ++i)
                next[i] = u[i] + F * (u[i - 1] - 2 * u[i] + u[i + 1]);
            // Comes after the ends are carried over and replaces the right one. With no heat flow
            // the missing neighbour counts as a mirror of node 18, hence the factor 2. The first
            // step gives 1000 + 0.08 * (500 - 1000) = 960, the value the checker is expected to
            // name at row 1.
            if (insulated_right)
                next.back() = u.back() + 2 * F * (u[nodes - 2] - u.back());
            u = next;
        }
    }

    // Turns the layers into the bytes of a file: swap rows and columns if asked, then for each run
    // write row numbers, values and line ends. All the styles act here, so the numbers from
    // layers() are the same whatever the file looks like. At least one layer must be written,
    // because turning looks at the first one.
    std::string file() const
    {
        std::vector<std::vector<double>> rows = layers();
        // Element [j][i], node i at layer j, moves to [i][j]. The usual 101 rows of 20 values
        // become 20 rows of 101, which is why the checker is expected to complain of 101 values in
        // row 0.
        if (one_row_per_node) {
            std::vector<std::vector<double>> turned(rows[0].size(),
                                                    std::vector<double>(rows.size()));
            for (std::size_t j = 0; j < rows.size(); ++j)
                for (std::size_t i = 0; i < rows[j].size(); ++i)
                    turned[i][j] = rows[j][i];
            rows = turned;
        }
        std::string text = first;
        for (int run = 0; run < runs; ++run)
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (row_numbers)
                    text += std::to_string(r) + between;
                for (std::size_t i = 0; i < rows[r].size(); ++i) {
                    char value[64];
                    // snprintf cuts a value that doesn't fit into 63 characters instead of writing
                    // past the array. The formats used here stay far below that, even "%.17g" with
                    // its sign, point and exponent.
                    std::snprintf(value, sizeof value, format, rows[r][i]);
                    std::string v = value;
                    // Done on one value before it is joined to the others, so points in the
                    // separator or the column names are left alone. A value printed without a
                    // point, such as 500 with "%.15g", stays as it is, so one row can hold values
                    // with a comma and without.
                    if (decimal_comma && v.find('.') != std::string::npos)
                        v[v.find('.')] = ',';
                    // The separator is left out after the last value, so a row doesn't end in one
                    // unless format adds it.
                    text += v + (i + 1 < rows[r].size() ? between : "");
                }
                text += line_end;
            }
        return last_line_end ? text : without_last_line_end(text);
    }
};

// Each case starts from a fresh right solver and names only what differs from it, so no slip leaks
// into the next case. The parameter is a plain function pointer: a lambda passed here can't
// capture anything.
Solver with(void (*change)(Solver&))
{
    Solver s;
    change(s);
    return s;
}

// A right file: status 0, the last layer's table and the line that says how
// it was read, or that it is byte for byte rodheat's own.
TEST(Verify, PassesARightFileAsRodheatAndPeoplesToolsWriteIt)
{
    // The start of the last line for a right file whose bytes differ from rodheat's. What follows
    // is put together in a fixed order: the separator, a first line of names, a byte-order mark,
    // the line ends, a last row without one. A feature the file doesn't have isn't mentioned.
    const std::string by_value = "Its bytes are not the ones rodheat writes: values separated by ";
    struct Case {
        const char* what;
        std::string text;
        std::string last_line;
    };
    // The half-unit cases stand exactly on the limit, which still passes. The scheme gives 555.36
    // at row 3, node 18; the sixth digit there is worth 0.001, so 555.3605 is right, while 555.361
    // is refused in a later test. At 1000 the sixth digit is worth 0.01, so 1000.005 passes and
    // 1000.01 doesn't.
    const std::vector<Case> cases = {
        {"a run", approved_profile(),
         "The file is byte for byte the one rodheat writes, with the line end \\n."},
        {"a run of the Windows program", with_crlf(approved_profile()),
         "The file is byte for byte the one rodheat writes on Windows, with the line end \\r\\n."},
        {"a run saved by an editor, the last row without a line end",
         without_last_line_end(approved_profile()),
         by_value + "spaces, the last row without a line end."},
        {"a Windows run saved by an editor", without_last_line_end(with_crlf(approved_profile())),
         by_value + "spaces, line ends \\r\\n, the last row without a line end."},
        {"a run with one value written with more digits", with_value(100, 10, "501.037000"),
         by_value + "spaces."},
        {"a run saved by Notepad, with a byte-order mark", "\xEF\xBB\xBF" + approved_profile(),
         by_value + "spaces, a UTF-8 byte-order mark."},
        {"a run with one row's line end \\r\\n",
         approved_with([](auto& rows) { rows[40] += "\r"; }),
         by_value + "spaces, line ends \\n and \\r\\n."},
        {"a value written as 50000e-2", with_value(0, 3, "50000e-2"), by_value + "spaces."},
        {"a value exactly half a unit of its sixth digit away", with_value(3, 18, "555.3605"),
         by_value + "spaces."},
        {"the right end exactly half a unit of its sixth digit away",
         with_value(60, 19, "1000.005"), by_value + "spaces."},
        {"C: printf(\"%.8E\")", with([](Solver& s) { s.format = "%.8E"; }).file(),
         by_value + "spaces."},
        {"C: printf(\"%.15g\")", with([](Solver& s) { s.format = "%.15g"; }).file(),
         by_value + "spaces."},
        {"the columns numbered from 1", with([](Solver& s) {
                                            // Builds the line "1 2 ... 20", ended by its own \n.
                                            // It consists of numbers, yet it must be taken for
                                            // column names and not for row 0, or the row count and
                                            // the values would both be off by one layer.
                                            for (int i = 1; i <= 20; ++i)
                                                s.first +=
                                                    std::to_string(i) + (i < 20 ? " " : "\n");
                                        }).file(),
         by_value + "spaces, a first line of column names."},
        {"two columns numbered", "0 1\n" + approved_profile(),
         by_value + "spaces, a first line of column names."},
        {"names in UTF-8, to the ends of its ranges",
         "u\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x91\xA2 \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF "
         "\xEE\x80\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF3\xBF\xBF\xBF \xF4\x8F\xBF\xBF\n"
             + approved_profile(),
         by_value + "spaces, a first line of column names."},
        {"R: write.table(u, f, row.names = FALSE, col.names = FALSE)", fixture("r-write-table.txt"),
         by_value + "spaces."},
        {"R: write.csv2(u, f, row.names = FALSE), with decimal commas", fixture("r-write-csv2.csv"),
         by_value + "semicolons, a first line of column names."},
        {"Octave: dlmwrite(f, u, \"precision\", \"%.17g\")", fixture("octave-dlmwrite.csv"),
         by_value + "commas."},
        {"NumPy: numpy.savetxt(f, u, delimiter=\"\\t\", fmt=\"%.17g\")",
         fixture("numpy-savetxt-tab.txt"), by_value + "tabs."},
        {"pandas: to_csv(f, index=False, encoding=\"utf-8-sig\", lineterminator=\"\\r\\n\")",
         fixture("pandas-to-csv-bom-crlf.csv"),
         by_value
             + "commas, a first line of column names, a UTF-8 byte-order mark, line ends \\r\\n."},
        {"C, as the README writes: fprintf(f, \"%.17g \", ...), fputc('\\n', f)",
         with([](Solver& s) {
             // The space is part of the format, so each row ends in one, as it does in rodheat's
             // own file. That last space must not count as the start of a 21st value.
             s.format = "%.17g ";
             s.between = "";
         }).file(),
         by_value + "spaces."},
        {"C: printf(\"%.17g\"), \"\\r\\n\"", with([](Solver& s) { s.line_end = "\r\n"; }).file(),
         by_value + "spaces, line ends \\r\\n."},
        {"C: printf(\"%.6e\"), tabs", with([](Solver& s) {
                                          s.format = "%.6e";
                                          s.between = "\t";
                                      }).file(),
         by_value + "tabs."},
        {"C: printf(\"%g\"), a comma and a space, a comma after the last", with([](Solver& s) {
                                                                               // A row reads "500, 500, ... 1000,": comma and space
                                                                               // together are one separator, reported as commas,
                                                                               // and the comma after the last value doesn't open an
                                                                               // empty one.
                                                                               s.format = "%g,";
                                                                               s.between = " ";
                                                                           }).file(),
         by_value + "commas."},
        {"C: printf(\"%.8f\") with a decimal comma, spaces", with([](Solver& s) {
                                                                 // Values such as "500,00000000" stand between single
                                                                 // spaces. As the spaces already separate them, the
                                                                 // comma can only be the decimal mark, and the
                                                                 // separator must be reported as spaces.
                                                                 s.format = "%.8f";
                                                                 s.decimal_comma = true;
                                                             }).file(),
         by_value + "spaces."},
        {"a spreadsheet's CSV: semicolons, decimal commas, names, a byte-order mark",
         with([](Solver& s) {
             // With "%.15g" the whole numbers have no comma and the others have one, so the
             // checker meets both kinds in one row. The semicolons settle that a comma is a
             // decimal mark.
             s.format = "%.15g";
             s.between = ";";
             s.decimal_comma = true;
             // The byte-order mark must be the very first bytes of the file. The names hold spaces
             // and "=" signs, so they can be split into 20 columns only at the semicolons.
             s.first = "\xEF\xBB\xBF"
                       "x = 0;x = 5;x = 10;x = 15;x = 20;x = 25;x = 30;x = 35;x = "
                       "40;x = 45;x = 50;x = 55;x = 60;x = 65;x = 70;x = 75;x = 80;x = 85;x = "
                       "90;x = 95\r\n";
             s.line_end = "\r\n";
         }).file(),
         by_value
             + "semicolons, a first line of column names, a UTF-8 byte-order mark, line ends "
               "\\r\\n."},
        {"the nodes' places as the column names", with([](Solver& s) {
                                                      // The names are the places 0, 5, ... 95, numbers
                                                      // again. Read as a layer they would be temperatures
                                                      // far from 500, so passing shows that the line was
                                                      // set aside as a heading.
                                                      s.between = ",";
                                                      for (int i = 0; i < 20; ++i)
                                                          s.first += std::to_string(5 * i)
                                                                     + (i < 19 ? "," : "\n");
                                                  }).file(),
         by_value + "commas, a first line of column names."},
        {"every value in double quotes", with([](Solver& s) {
                                             s.format = "\"%.10g\"";
                                             s.between = ",";
                                         }).file(),
         by_value + "commas."},
    };
    // One folder and one run for each case. The checks are EXPECTs, which don't stop the loop, so
    // one wrong style doesn't hide the others; the name of the case tells which one failed.
    for (const auto& c : cases) {
        ScratchDir dir;
        write_file(dir / "X", c.text);
        const Outcome run = run_program(verify("X"), dir.path());
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.what;
        // rfind() with position 0 can match only at the start, so this asks whether the output
        // begins with the table's heading, which carries the file's name as it was given.
        EXPECT_EQ(run.out.rfind("| node | x | X, step 100 |", 0), 0u) << c.what;
        EXPECT_NE(run.out.find("Every value of the 101 rows lies within half a unit of its sixth "
                               "significant digit of the exact solution of the scheme"),
                  std::string::npos)
            << c.what << ":\n"
            << run.out;
        const std::vector<std::string> lines = lines_of(run.out);
        // The guard keeps back() from being called on an empty list when the run printed nothing;
        // the comparison then fails with an empty string instead of crashing the test program.
        EXPECT_EQ(lines.empty() ? "" : lines.back(), c.last_line) << c.what;
    }
}

// A temperature as the checker says it, with printf's "%g".
std::string shown_g(double v)
{
    // "%g" gives at most six significant digits, so a sign, a point and an exponent fit easily in
    // 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A solver with a slip: its first fault, and the slip where the whole file
// fits the exact solution of the scheme with it; the first fault alone
// where no slip fits every value.
TEST(Verify, NamesTheSlipThatTheWholeFileShows)
{
    // The common end of the messages about a wrong value. Before it stand the value as the file
    // spells it and the exact one with six decimals, so a file written with "%.3e" is quoted as
    // 5.000e+02, not as 500.
    const std::string off = ", more than half a unit of its sixth significant digit away";
    struct Case {
        const char* what;
        std::string text;
        std::string first;
        std::string cause; // "" where nothing fits
    };
    // The first fault is the first one met going down the rows, so a wrong value early on is named
    // before a wrong number of rows at the end. With "%.2f", rows 0 to 2 are still exact (500.80,
    // 538.40); row 3, node 16 is the first to lose a digit: 500.032 becomes 500.03, which is 0.002
    // off where 0.0005 is allowed.
    const std::vector<Case> cases = {
        {"each layer written after its step",
         with([](Solver& s) { s.starting_layer = false; }).file(),
         "row 0, node 18 is 520, but the exact solution of the scheme is 500.000000" + off,
         "the starting layer is left out: row r is the layer after r + 1 steps, up to step 100; "
         "write the starting layer first"},
        {"each layer written after its step, and a step too many", with([](Solver& s) {
                                                                       // Leaving out layer 0 and going on to step 101 gives
                                                                       // 101 rows again, so the row count can't show this
                                                                       // slip, only the values can. Row 0 holds the layer
                                                                       // after step 1, hence 520 at node 18.
                                                                       s.starting_layer = false;
                                                                       s.steps = 101;
                                                                   }).file(),
         "row 0, node 18 is 520, but the exact solution of the scheme is 500.000000" + off,
         "the starting layer is left out, and a step too many: the rows are the layers after "
         "steps 1 to 101"},
        {"99 steps", with([](Solver& s) { s.steps = 99; }).file(), "100 rows, 101 expected",
         "a step too few: the rows are the layers after steps 0 to 99; the layer after step 100 "
         "is missing"},
        {"101 steps", with([](Solver& s) { s.steps = 101; }).file(), "102 rows, 101 expected",
         "a step too many: the rows are the layers after steps 0 to 101"},
        {"N = L / H + 1 nodes", with([](Solver& s) { s.nodes = 21; }).file(),
         "row 0 has 21 values, 20 expected",
         "a node at x = L as well: every row is the exact solution of the scheme on 21 nodes, "
         "from x = 0 to x = 100 with the right end held there; the rod's grid has L / H = 20 "
         "nodes, from x = 0 to x = 95"},
        {"F = 0.05", with([](Solver& s) { s.F = 0.05; }).file(),
         "row 1, node 18 is 525, but the exact solution of the scheme is 520.000000" + off,
         "another step factor: every value is the exact solution of the scheme with F = 0.05, "
         "not kJ / (c H^2) = 0.04; the others as they are, k = 1.25, c = 0.8, J = 1.25 or H = "
         "4.47214 would give it"},
        {"F = kJ / (c H), H not squared", with([](Solver& s) { s.F = 1.0 / 5; }).file(),
         "row 1, node 18 is 600, but the exact solution of the scheme is 520.000000" + off,
         "another step factor: every value is the exact solution of the scheme with F = 0.2, not "
         "kJ / (c H^2) = 0.04; the others as they are, k = 5, c = 0.2, J = 5 or H = 2.23607 "
         "would give it"},
        {"F = 1 / 4.9^2, in six digits", with([](Solver& s) {
                                             // With six digits the factor has to be found again
                                             // from rounded values. F = 1 / 24.01 = 0.041649313,
                                             // so row 1 has 500 + 500 * F = 520.825 at node 18.
                                             // The message turns F back into one constant at a
                                             // time: k = 25 * F = 1.04123, c = 0.04 / F = 0.9604,
                                             // or H = 4.9.
                                             s.F = 1 / (4.9 * 4.9);
                                             s.format = "%g";
                                         }).file(),
         "row 1, node 18 is 520.825, but the exact solution of the scheme is 520.000000" + off,
         "another step factor: every value is the exact solution of the scheme with F = "
         "0.041649313, not kJ / (c H^2) = 0.04; the others as they are, k = 1.04123, c = 0.9604, J "
         "= 1.04123 or H = 4.9 would give it"},
        {"F = 0.6, unstable", with([](Solver& s) { s.F = 0.6; }).file(),
         "row 1, node 18 is 800, but the exact solution of the scheme is 520.000000" + off,
         "another step factor: every value is the exact solution of the scheme with F = 0.6, not "
         "kJ / (c H^2) = 0.04, above 1/2, where the scheme is unstable; the others as they are, "
         "k = 15, c = 0.0666667, J = 15 or H = 1.29099 would give it"},
        {"F = 1 / 25 in integers", with([](Solver& s) { s.F = 1 / 25; }).file(),
         "row 1, node 18 is 500, but the exact solution of the scheme is 520.000000" + off,
         "another step factor: every value is the exact solution of the scheme with F = 0, not "
         "kJ / (c H^2) = 0.04; nothing moves, as with k = 0 or J = 0, or kJ / (c H^2) worked "
         "out in whole numbers (1 / 25 = 0)"},
        {"F with its sign turned", with([](Solver& s) { s.F = -0.04; }).file(),
         "row 1, node 18 is 480, but the exact solution of the scheme is 520.000000" + off,
         "another step factor: every value is the exact solution of the scheme with F = -0.04, "
         "not kJ / (c H^2) = 0.04, as k = -1 or J = -1 would give: heat flowing from cold to "
         "hot"},
        {"the new layer's right end never set",
         with([](Solver& s) { s.ends_carried = false; }).file(),
         "row 1, node 19 is 500, but the exact solution of the scheme is 1000.000000" + off,
         "the right end is not held at 1000: node 19 is 500 from row 1 on, and every other node "
         "follows the scheme from the row before"},
        {"the new layer's ends never set, the layer made of zeros", with([](Solver& s) {
                                                                        // The ends of a new layer stay 0 here, so both ends
                                                                        // are wrong from row 1 on, and the cause has to name
                                                                        // the two of them. Row 0 is right, because the
                                                                        // starting layer is set apart from fresh.
                                                                        s.ends_carried = false;
                                                                        s.fresh = 0;
                                                                    }).file(),
         "row 1, node 0 is 0, but the exact solution of the scheme is 500.000000" + off,
         "the left end is not held at 500: node 0 is 0 from row 1 on; the right end is not held "
         "at 1000: node 19 is 0 from row 1 on, and every other node follows the scheme from the "
         "row before"},
        {"the right end worked out as an insulated one",
         with([](Solver& s) { s.insulated_right = true; }).file(),
         "row 1, node 19 is 960, but the exact solution of the scheme is 1000.000000" + off,
         "the right end is not held at 1000: node 19 leaves it at row 1 (960) and is 571.428 at "
         "row 100, and every other node follows the scheme from the row before"},
        {"each layer written after its step, and a step too few", with([](Solver& s) {
                                                                      // Only 99 rows are written, the layers after steps 1
                                                                      // to 99. The short count comes out at the end of the
                                                                      // file, so the value at row 0 is still the first
                                                                      // fault.
                                                                      s.starting_layer = false;
                                                                      s.steps = 99;
                                                                  }).file(),
         "row 0, node 18 is 520, but the exact solution of the scheme is 500.000000" + off,
         "the starting layer is left out, and a step too few: the rows are the layers after "
         "steps 1 to 99"},
        {"printf(\"%.0e\")", with([](Solver& s) { s.format = "%.0e"; }).file(),
         "row 1, node 18 is 5e+02, but the exact solution of the scheme is 520.000000" + off,
         "its values keep fewer than six significant digits, too few to be checked: row 1, node "
         "18 is \"5e+02\", 1 digit, and every value lies within half a unit of its own last "
         "digit of the exact solution; write six digits or more (as %g does, or %.17g)"},
        {"the hot end never set", with([](Solver& s) { s.hot_end = 500; }).file(),
         "row 0, node 19 is 500, but the exact solution of the scheme is 1000.000000" + off,
         "the right end is not held at 1000: node 19 is 500 from row 0 on, and every other node "
         "follows the scheme from the row before"},
        // An end that is off from row 0 and then moves: where it left and
        // where it ends, as this solver leaves it.
        {"the hot end set wrong, then worked out as an insulated one", with([](Solver& s) {
                                                                           // The end is wrong from the start and then drifts:
                                                                           // 900 in row 0, then 900 + 0.08 * (500 - 900) = 868
                                                                           // in row 1, and lower after that.
                                                                           s.hot_end = 900;
                                                                           s.insulated_right = true;
                                                                       }).file(),
         "row 0, node 19 is 900, but the exact solution of the scheme is 1000.000000" + off,
         "the right end is not held at 1000: node 19 leaves it at row 0 (900) and is "
             + shown_g(with([](Solver& s) {
                           // The same solver as the one that wrote the file, so the value at row
                           // 100 is computed rather than typed in. Its settings must be changed
                           // together with those of the case above; index 100 is step 100 because
                           // the starting layer is included.
                           s.hot_end = 900;
                           s.insulated_right = true;
                       }).layers()[100][19])
             + " at row 100, and every other node follows the scheme from the row before"},
        // A wrong start inside as well as an end not held: no end alone explains it.
        {"the hot end never set and the rod started at 510", with([](Solver& s) {
                                                                 // Node 0 is still 500, so the first fault is node 1
                                                                 // with 510. The wrong interior can't be blamed on an
                                                                 // end that isn't held, so no cause may be given.
                                                                 s.hot_end = 500;
                                                                 s.inside = 510;
                                                             }).file(),
         "row 0, node 1 is 510, but the exact solution of the scheme is 500.000000" + off, ""},
        {"F = 1/2, the edge of stability", with([](Solver& s) { s.F = 0.5; }).file(),
         "row 1, node 18 is 750, but the exact solution of the scheme is 520.000000" + off,
         "another step factor: every value is the exact solution of the scheme with F = 0.5, not "
         "kJ / (c H^2) = 0.04; the others as they are, k = 12.5, c = 0.08, J = 12.5 or H = "
         "1.41421 would give it"},
        {"F = 0.45", with([](Solver& s) { s.F = 0.45; }).file(),
         "row 1, node 18 is 725, but the exact solution of the scheme is 520.000000" + off,
         "another step factor: every value is the exact solution of the scheme with F = 0.45, not "
         "kJ / (c H^2) = 0.04; the others as they are, k = 11.25, c = 0.0888889, J = 11.25 or H "
         "= 1.49071 would give it"},
        {"two runs appended", with([](Solver& s) { s.runs = 2; }).file(), "202 rows, 101 expected",
         "two runs' rows in one file, one after the other: rows 0 to 100 are a whole right run, "
         "and so are rows 101 to 201; empty the file before a run (open it to write, not to "
         "append)"},
        {"three runs appended", with([](Solver& s) { s.runs = 3; }).file(),
         "303 rows, 101 expected",
         "3 runs' rows in one file, one after the other: each 101 rows from row 0 on are a whole "
         "right run; empty the file before a run (open it to write, not to append)"},
        {"one row per node", with([](Solver& s) { s.one_row_per_node = true; }).file(),
         "row 0 has 101 values, 20 expected",
         "nodes and layers swapped: row i is node i at each of the 101 layers; write one row per "
         "layer, its 20 nodes across (in NumPy, the array transposed)"},
        {"a column of row numbers", with([](Solver& s) { s.row_numbers = true; }).file(),
         "row 0 has 21 values, 20 expected",
         "the first column numbers the rows, from 0, and the other 20 are right: write the layers "
         "alone (pandas: to_csv(..., index=False); R: write.table(..., row.names = FALSE))"},
        {"R: write.csv(u, f), its row names", fixture("r-write-csv-row-names.csv"),
         "row 0 (line 2) has 21 values, 20 expected",
         "the first column numbers the rows, from 1, and the other 20 are right: write the layers "
         "alone (pandas: to_csv(..., index=False); R: write.table(..., row.names = FALSE))"},
        {"printf(\"%.2f\")", with([](Solver& s) { s.format = "%.2f"; }).file(),
         "row 3, node 16 is 500.03, but the exact solution of the scheme is 500.032000" + off,
         "its values keep fewer than six significant digits, too few to be checked: row 3, node "
         "16 is \"500.03\", 5 digits, and every value lies within half a unit of its own last "
         "digit of the exact solution; write six digits or more (as %g does, or %.17g)"},
        {"printf(\"%.3e\")", with([](Solver& s) { s.format = "%.3e"; }).file(),
         "row 3, node 16 is 5.000e+02, but the exact solution of the scheme is 500.032000" + off,
         "its values keep fewer than six significant digits, too few to be checked: row 3, node "
         "16 is \"5.000e+02\", 4 digits, and every value lies within half a unit of its own last "
         "digit of the exact solution; write six digits or more (as %g does, or %.17g)"},
        // Where no slip fits every value, the first fault alone.
        {"printf(\"%.2f\"), and one value off by most of its last digit",
         with_field(with([](Solver& s) { s.format = "%.2f"; }).file(), 3, 16, "500.04"),
         "row 3, node 16 is 500.04, but the exact solution of the scheme is 500.032000" + off, ""},
        {"one wrong value", with_value(50, 17, "700"),
         "row 50, node 17 is 700, but the exact solution of the scheme is 660.030879" + off, ""},
        {"the left end wrong in the last row only", with_value(100, 0, "501"),
         "row 100, node 0 is 501, but the exact solution of the scheme is 500.000000" + off, ""},
        {"the right end wrong in one row", with_value(60, 19, "999"),
         "row 60, node 19 is 999, but the exact solution of the scheme is 1000.000000" + off, ""},
        {"a value rounded to five digits alone", with_value(3, 16, "500.03"),
         "row 3, node 16 is 500.03, but the exact solution of the scheme is 500.032000" + off, ""},
        {"a run stopped after 50 rows", first_rows(50), "50 rows, 101 expected", ""},
        {"two slips: 21 nodes, the starting layer left out", with([](Solver& s) {
                                                                 // The width of row 0 is wrong, so that is the first
                                                                 // fault. A file of 21 nodes is explained only if its
                                                                 // rows are the layers from step 0 on, and here they
                                                                 // begin at step 1, so the cause stays empty.
                                                                 s.nodes = 21;
                                                                 s.starting_layer = false;
                                                             }).file(),
         "row 0 has 21 values, 20 expected", ""},
        {"two slips: F = 0.05 and 99 steps", with([](Solver& s) {
                                                 // Row 1, node 18 is 500 + 0.05 * 500 = 525. F = 0.05
                                                 // explains the values that are there but not the
                                                 // missing row, so the checker must keep to the first
                                                 // fault.
                                                 s.F = 0.05;
                                                 s.steps = 99;
                                             }).file(),
         "row 1, node 18 is 525, but the exact solution of the scheme is 520.000000" + off, ""},
        {"two runs, the second cut short", approved_profile() + first_rows(100),
         "201 rows, 101 expected", ""},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        write_file(dir / "X", c.text);
        const Outcome run = run_program(verify("X"), dir.path());
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        // The whole of standard error is compared, so where cause is empty a "likely cause" line
        // fails the test just as a missing one does elsewhere. A guess that doesn't fit the whole
        // file is thus as wrong as no guess where one is due.
        EXPECT_EQ(
            run.err,
            "rodheat_verify: X: " + c.first + "\n"
                + (c.cause.empty() ? "" : "rodheat_verify: X: likely cause: " + c.cause + "\n"))
            << c.what;
    }
}

// Any file gets status 1 and one line with the reason.
TEST(Verify, AnswersAnyFileInOneLine)
{
    struct Case {
        const char* what;
        const char* content; // nullptr: the file is not there; "/": a folder
        // A std::string because some contents hold zero bytes, which would end a C string; those
        // are built with their length given. The first UTF-16 case is 8 bytes: two of mark and
        // three digits of two bytes each. Its literal is split so that the "5" isn't read as one
        // more hexadecimal digit of \xFE.
        std::string text;
        std::string error;
    };
    // A thousand copies of row 5, over 200 kB, to follow a fault. After the 101 rows and two blank
    // lines the count must be 101 + 2 + 1000 = 1103: blank lines count as rows, and counting goes
    // on after the fault is found.
    const std::string many_rows = [] {
        std::string more;
        for (int i = 0; i < 1000; ++i)
            more += lines_of(approved_profile())[5] + "\n";
        return more;
    }();
    // Four million bytes in a single line. The space after the last value adds no further value,
    // so the count to be reported is exactly 1000000; the values have to be counted without a
    // fixed bound on the row.
    const std::string million = [] {
        std::string line;
        for (int i = 0; i < 1000000; ++i)
            line += "500 ";
        return line + "\n";
    }();
    // Byte positions count from 0 through the whole file. For the zero byte, rows 0 to 6 take 222,
    // 222, 226, 233, 237, 238 and 238 bytes with their line ends, 1616 together. Node 3 of row 7
    // starts 33 bytes further on, and the zero follows its three digits: 1616 + 33 + 3 = 1652.
    std::vector<Case> cases = {
        {"no file", nullptr, "", "cannot read X: No such file or directory"},
        {"a folder", "/", "", "cannot read X: Is a directory"},
        {"an empty file", "", "", "X: 0 rows, 101 expected"},
        {"a picture", "", read_file(fs::path(RODHEAT_SOURCE_DIR) / "docs" / "rod.png"),
         "X: byte 0 (row 0) is 0x89, which UTF-8 text never has: this is not a text of numbers"},
        {"a zero byte", "", with_value(7, 3, std::string("500\0", 4)),
         "X: byte 1652 (row 7) is 0x00, a control character: this is not a text of numbers"},
        {"text in Latin-1", "", "Temp\xE9rature\n" + approved_profile(),
         "X: byte 4 (row 0) is 0xE9, which does not begin a UTF-8 character there: this is not "
         "a text of numbers"},
        {"a character cut at the end", "", approved_profile() + "\xC3",
         "X: the file ends inside a character, which UTF-8 text does not: this is not a text of "
         "numbers"},
        {"UTF-16, as PowerShell 5 writes", "",
         std::string("\xFF\xFE"
                     "5\0"
                     "0\0"
                     "0\0",
                     8),
         "X: the file is UTF-16 text (it starts with the bytes 0xFF 0xFE), as Windows PowerShell "
         "5 writes with >: save it as UTF-8 or ASCII"},
        {"old Mac line ends", "",
         [] {
             // With each \n turned into \r no line feed is left, so the whole file is one line and
             // the fault is in row 0.
             std::string text = approved_profile();
             for (char& ch : text)
                 ch = ch == '\n' ? '\r' : ch;
             return text;
         }(),
         "X: row 0 has a carriage return without a line feed after it"},
        {"UTF-16, big end first", "",
         std::string("\xFE\xFF"
                     "\0"
                     "5"
                     "\0"
                     "0",
                     6),
         "X: the file is UTF-16 text (it starts with the bytes 0xFE 0xFF), as Windows PowerShell "
         "5 writes with >: save it as UTF-8 or ASCII"},
        {"a control character after a byte-order mark", "",
         "\xEF\xBB\xBF"
         "500\x01\n",
         "X: byte 6 (row 0) is 0x01, a control character: this is not a text of numbers"},
        {"a file of one digit", "", "5", "X: row 0 has 1 values, 20 expected"},
        {"a lone digit after the last row", "", approved_profile() + "5",
         "X: 102 rows, 101 expected"},
        {"rows after the fault, counted past the first chunk read", "",
         approved_profile() + "\n\n" + many_rows, "X: 1103 rows, 101 expected"},
        {"rows after the fault, the last without its line end", "",
         approved_profile() + "\n\n" + without_last_line_end(many_rows),
         "X: 1103 rows, 101 expected"},
        {"too many rows, and then no number", "", approved_profile() + approved_profile() + "x\n",
         "X: more rows than 101"},
        {"a last row that ends in a carriage return alone", "",
         without_last_line_end(approved_profile()) + "\r",
         "X: row 100 ends in a carriage return without a line feed after it"},
        {"an empty first value in the first line", "", ",500,500\n", "X: row 0, node 0 is empty"},
        {"a first line of one number", "", "0\n" + approved_profile(),
         "X: row 0 has 1 values, 20 expected"},
        {"a first line of a name and numbers", "", "x 0 1 2\n" + approved_profile(),
         "X: row 0, node 0: \"x\" is not a number"},
        {"a first line of names and a word longer than any name", "",
         "a b " + std::string(300, 'y') + "\n" + approved_profile(),
         "X: row 0, node 0: \"a\" is not a number"},
        {"a first line of decimal commas between spaces", "", "999,9 539,9\n",
         "X: row 0 has 2 values, 20 expected"},
        {"a first line of one value and a comma", "", "500,8\n",
         "X: row 0 has 2 values, 20 expected"},
        {"a value without its leading zero", "", with_value(7, 2, ".5"),
         "X: row 7, node 2 is .5, but the exact solution of the scheme is 500.000000, more than "
         "half a unit of its sixth significant digit away"},
        {"a value with a degree sign", "", with_value(7, 2, "500\xC2\xB0"),
         "X: row 7, node 2: \"500\xC2\xB0\" is not a number"},
        {"a word in double quotes", "", with_value(7, 2, "\"warm\""),
         "X: row 7, node 2: \"\"warm\"\" is not a number"},
        {"the right end a hundredth off", "", with_value(60, 19, "1000.01"),
         "X: row 60, node 19 is 1000.01, but the exact solution of the scheme is 1000.000000, "
         "more than half a unit of its sixth significant digit away"},
        {"a million values on one line", "", million, "X: row 0 has 1000000 values, 20 expected"},
        {"a line of eight million digits without an end", "", std::string(8000000, '5'),
         "X: row 0, node 0 is \"5555555555555555555555555555555555555555...\", beyond the range "
         "of a double"},
        {"a line of eight million letters without an end", "", std::string(8000000, 'x'),
         "X: row 0, node 0: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not a number"},
        {"not a number", "", with_value(20, 5, "nan"),
         "X: row 20, node 5 is \"nan\", not a number"},
        {"the Visual C++ NaN", "", with_value(20, 5, "-nan(ind)"),
         "X: row 20, node 5 is \"-nan(ind)\", not a number"},
        {"infinity", "", with_value(20, 5, "-inf"), "X: row 20, node 5 is \"-inf\", infinite"},
        {"beyond a double", "", with_value(20, 5, "1e999"),
         "X: row 20, node 5 is \"1e999\", beyond the range of a double"},
        {"a number with more after it", "", with_value(0, 3, "500x"),
         "X: row 0, node 3: \"500x\" is not a number"},
        {"a word", "", with_value(7, 2, "warm"), "X: row 7, node 2: \"warm\" is not a number"},
        {"a word at the end of the last row, without a line end", "",
         without_last_line_end(approved_profile()) + "warm",
         "X: row 100, node 20: \"warm\" is not a number"},
        {"a header line in the middle", "",
         approved_with([](auto& rows) { rows.insert(rows.begin() + 50, "x0 x1"); }),
         "X: row 50, node 0: \"x0\" is not a number"},
        {"an empty value between commas", "", "500,,500\n", "X: row 0, node 1 is empty"},
        {"a value with a space in it, between commas", "", "500,50 0,500,500\n",
         "X: row 0, node 1: \"50 0\" is not a number"},
        {"a decimal comma between commas", "", approved_with([](auto& rows) {
             // Turns the profile into one separated by commas, the one after the last value
             // included. The inner loop ends because a comma can't form a new run of eight spaces.
             for (auto& row : rows)
                 for (std::size_t at; (at = row.find(separator)) != std::string::npos;)
                     row.replace(at, separator.size(), ",");
             // Row 2 has 500.8 at node 17. Once commas separate the values, "500,8" is two of
             // them, 500 and 8, so the row has 21 values. The fault to report is the width of the
             // row, not a wrong temperature.
             rows[2].replace(rows[2].find("500.8"), 5, "500,8");
         }),
         "X: row 2 has 21 values, 20 expected"},
        {"a row one value short", "",
         approved_with([](auto& rows) { rows[51].erase(0, rows[51].find(separator) + 8); }),
         "X: row 51 has 19 values, 20 expected"},
        {"a row one value long", "", approved_with([](auto& rows) { rows[30] += "500        "; }),
         "X: row 30 has 21 values, 20 expected"},
        {"a blank line between rows", "",
         approved_with([](auto& rows) { rows.insert(rows.begin() + 50, ""); }),
         "X: row 50 has 0 values, 20 expected"},
        {"a row too many", "", approved_with([](auto& rows) { rows.push_back(rows.back()); }),
         "X: 102 rows, 101 expected"},
        {"a blank line at the end", "", approved_profile() + "\n", "X: 102 rows, 101 expected"},
        {"one unit of the sixth digit over", "", with_value(3, 18, "555.361"),
         "X: row 3, node 18 is 555.361, but the exact solution of the scheme is 555.360000, more "
         "than half a unit of its sixth significant digit away"},
        {"one unit of the sixth digit under", "", with_value(3, 18, "555.359"),
         "X: row 3, node 18 is 555.359, but the exact solution of the scheme is 555.360000, more "
         "than half a unit of its sixth significant digit away"},
    };
    // What UTF-8 never has, or not there, in a first line.
    const std::vector<std::pair<std::string, std::string>> not_utf8 = {
        {"\xC0\x80", "0xC0, which UTF-8 text never has"},
        {"\x80", "0x80, which UTF-8 text never has"},
        {"\xF5\x80\x80\x80", "0xF5, which UTF-8 text never has"},
        {"\xE0\x80\x80", "0xE0, which does not begin a UTF-8 character there"},
        {"\xED\xA0\x80", "0xED, which does not begin a UTF-8 character there"},
        {"\xF0\x80\x80\x80", "0xF0, which does not begin a UTF-8 character there"},
        {"\xF4\x90\x80\x80", "0xF4, which does not begin a UTF-8 character there"},
        {"\xE2\x82x", "0xE2, which does not begin a UTF-8 character there"},
        {"\xC3\xA9\xDF", "0xDF, which does not begin a UTF-8 character there"},
    };
    // The bytes follow "ab", so the faulty one is at byte 2. The exception is the entry that has
    // 0xDF but doesn't begin with it: there a whole two-byte character comes first, which puts
    // 0xDF at byte 4. It is refused because a line feed follows where its second byte should be.
    for (const auto& [bytes, said] : not_utf8)
        cases.push_back({"not UTF-8", "", "ab" + bytes + "\n" + approved_profile(),
                         "X: byte "
                             + std::to_string(bytes.rfind("\xDF", 0) == std::string::npos
                                                      && bytes.find("\xDF") != std::string::npos
                                                  ? 4
                                                  : 2)
                             + " (row 0) is " + said + ": this is not a text of numbers"});
    // What C libraries, R, MATLAB and JavaScript write for no temperature.
    for (const char* nan : {"NaN", "-nan", "1.#QNAN", "-1.#IND", "1.#SNAN"})
        cases.push_back({nan, "", with_value(20, 5, nan),
                         std::string("X: row 20, node 5 is \"") + nan + "\", not a number"});
    // The spelling is quoted as it stands in the file, sign and capitals included. Infinite values
    // get a wording of their own, apart from "not a number" for the NaN spellings and from the
    // message for a word such as "warm".
    for (const char* inf : {"Inf", "+inf", "Infinity", "-1.#INF"})
        cases.push_back({inf, "", with_value(20, 5, inf),
                         std::string("X: row 20, node 5 is \"") + inf + "\", infinite"});
    for (const auto& c : cases) {
        ScratchDir dir;
        // content only picks the kind of thing that X is; what gets written comes from text. The
        // null check must come first, since making a std::string from a null pointer is undefined.
        // With nullptr nothing is made, and X is missing.
        if (c.content != nullptr && std::string(c.content) == "/")
            fs::create_directory(dir / "X");
        else if (c.content != nullptr)
            write_file(dir / "X", c.text);
        const Outcome run = run_program(verify("X"), dir.path());
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        // The expected text has no "X: " added in front, unlike in the test of slips, because a
        // file that can't be read is named inside its message ("cannot read X"). The comparison is
        // exact, so a second line, such as a likely cause, would fail it.
        EXPECT_EQ(run.err, "rodheat_verify: " + c.error + "\n") << c.what;
    }
}

// A file far larger than the memory the run may have is read as a stream,
// to its end: 1500 runs' rows, 39 MB, under a limit of 32 MiB of address
// space (AddressSanitizer reserves far more than that for itself, so there
// the run has no limit, and only its answer is checked).
TEST(Verify, ReadsAFileLargerThanItsMemory)
{
    ScratchDir dir;
    {
        // The stream lives in a block of its own: its end closes the file and writes out what is
        // still buffered. Without that, the run could read a file that is short of its last rows.
        std::ofstream out(dir / "X", std::ios::binary);
        for (int run = 0; run < 1500; ++run)
            out << approved_profile();
    }
#if defined(__SANITIZE_ADDRESS__)
    const Command limit = {};
#else
    // 33554432 is 32 * 1024 * 1024 bytes. The limit is on address space, so it covers the program
    // and its libraries as well as what it allocates; holding the 39 MB of the file at once can't
    // succeed under it.
    const Command limit = {"prlimit", "--as=33554432", "--"};
#endif
    // The memory limit goes around the command that already has the processor limit. The inner
    // prlimit and the checker it starts both inherit it.
    const Outcome run = run_program(under(limit, verify("X")), dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // 1500 * 101 = 151500 rows. The cause is expected as well, so the checker must have compared
    // each block of 101 rows with a right run as they went by, without keeping them.
    EXPECT_EQ(run.err, "rodheat_verify: X: 151500 rows, 101 expected\n"
                       "rodheat_verify: X: likely cause: 1500 runs' rows in one file, one after "
                       "the other: each 101 rows from row 0 on are a whole right run; empty the "
                       "file before a run (open it to write, not to append)\n");
}

// The file is Zapis.txt when none is named; --help (the approved text) and
// --version answer, and a command line it does not take is refused with
// status 2.
TEST(Verify, ReadsZapisTxtWhenNoFileIsNamedAndAnswersItsOptions)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", approved_profile());
    // Run with no argument at all, in a folder that holds a right Zapis.txt. The heading of the
    // table must then carry that name, which shows which file was read.
    const Outcome plain = run_program({RODHEAT_VERIFY}, dir.path());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.rfind("| node | x | Zapis.txt, step 100 |", 0), 0u) << plain.out;

    // A control character in the file's name would break the line: it is
    // shown as '?', and a space as it is.
    const Outcome odd = run_program(verify("my layers\n.txt"), dir.path());
    EXPECT_EQ(odd.status, 1);
    // No such file is made, so the run fails on opening it. The line end in the name comes out as
    // '?', which keeps the answer on one line; the space is kept.
    EXPECT_EQ(odd.err, "rodheat_verify: cannot read my layers?.txt: No such file or directory\n");

    // Each entry gives the arguments, the status, standard output, standard error and, for --help,
    // the approved text to compare with. Status 2 marks a command line that isn't accepted, apart
    // from status 1 for a file that is wrong or can't be read.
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
