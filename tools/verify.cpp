// verify - checks a profile file against what mathematics says it must be.
// Every value of every row must be the exact solution of the explicit scheme
// on the same grid, to within half a unit of its sixth significant digit (the
// digits the file keeps). For such a file it prints the last layer beside
// that solution and beside the solution of the heat equation on the
// continuous rod, as a Markdown table, with the largest difference of each,
// and says whether the file is byte for byte the one rodheat writes.
//
//   rodheat_verify [FILE]        FILE is Zapis.txt when not given
//
// The file may be rodheat's own or any solver's, as its tools write a table
// (profile_reader.h says which layouts are read). Rows are counted from 0,
// so row r is the layer after r steps; nodes from 0, the left end. Exit
// status 0 when the file is right; 1, with the first fault on standard error
// and, where the whole file shows it, a second line with its likely cause
// (slips.h), when it cannot be read, is not 101 rows of 20 values, or has a
// value that is off; 2 for a command line it does not take.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "exact_solution.h"
#include "profile_reader.h"
#include "slips.h"

namespace {

constexpr const char* help =
    "Usage: rodheat_verify [FILE]\n"
    "       rodheat_verify --help | --version\n"
    "\n"
    "Checks a profile file (FILE, Zapis.txt when not given), rodheat's or your\n"
    "own solver's, against the exact solution of the explicit scheme: 101 rows\n"
    "of 20 values, one row per layer from the starting one, each within half a\n"
    "unit of its sixth significant digit. It reads values separated by spaces,\n"
    "tabs, commas or semicolons, either line end, a UTF-8 byte-order mark, a\n"
    "first line of column names, and a decimal comma where commas do not\n"
    "separate the values.\n"
    "\n"
    "For a right file it prints the last row beside that solution and the heat\n"
    "equation's, as a Markdown table, and says whether the file is byte for\n"
    "byte the one rodheat writes. For a wrong one it names the first fault and,\n"
    "where the whole file fits one, the likely cause: too few digits, the\n"
    "starting layer left out, a step too few or too many, a node at x = L as\n"
    "well, a column of row numbers, two runs in one file, nodes and layers\n"
    "swapped, an end not held, another step factor.\n"
    "\n"
    "Exit status: 0 when the file is right; 1 when it cannot be read or is\n"
    "wrong, with the reason on standard error; 2 for a command line it\n"
    "does not take.\n"
    "The manual: man rodheat_verify (in the source folder:\n"
    "man ./man/rodheat_verify.1).\n";

// The SHA-256 sums of the file rodheat writes, with each line end: the
// reference result, as the README gives it.
constexpr const char* reference_lf =
    "ef60a60b14662584c70d140b6714cc8c22d31055aa17f9919d018525827831b3";
constexpr const char* reference_crlf =
    "e30500231fcad93de6d36c89e56c8479881334e2516b37d871fe0f15c15be0cc";

// A file's name as a message line shows it: a control character in it
// would break the line.
std::string shown_name(const char* file)
{
    std::string name = file;
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return name;
}

void say(const std::string& line) { std::fprintf(stderr, "rodheat_verify: %s\n", line.c_str()); }

// The rows as they stream past, against the exact solution of the scheme,
// and every slip's, until the first fault is found and no slip can still
// fit the file.
class Check : public ProfileReader::Sink {
    const Reference& ref;
    const ProfileReader& file;
    std::vector<std::unique_ptr<Slip>> slips;
    std::string row_fault; // the first value of this row that is off

public:
    std::string fault;          // the first, as the message says it
    bool rows_too_many = false; // the first fault, told by end() once they are counted
    long double largest_off = 0;
    std::vector<double> last_row;

    Check(const Reference& r, const ProfileReader& f)
        : ref(r), file(f), slips(every_slip(r, f)), last_row(r.nodes())
    {
    }

    ProfileReader::Next value(std::uint64_t row, std::uint64_t node, const Written& w) override
    {
        for (const auto& slip : slips)
            if (slip->alive)
                slip->value(row, node, w);
        if (fault.empty() && !rows_too_many && row < ref.rows() && node < ref.nodes()) {
            const long double exact = ref.layers[row][node];
            if (!within_sixth_digit(w.value, exact) && row_fault.empty()) {
                char said[128];
                std::snprintf(said, sizeof said, "%.6f", static_cast<double>(exact));
                row_fault = file.where(row, node) + " is " + w.shown()
                            + ", but the exact solution of the scheme is " + said
                            + ", more than half a unit of its sixth significant digit away";
            }
            largest_off = std::fmax(largest_off, std::fabs(w.value - exact));
            if (row + 1 == ref.rows())
                last_row[node] = w.value;
        }
        return next();
    }

    ProfileReader::Next row_end(std::uint64_t row, std::uint64_t values) override
    {
        for (const auto& slip : slips)
            if (slip->alive)
                slip->row_end(row, values);
        if (fault.empty() && !rows_too_many) {
            if (row >= ref.rows())
                rows_too_many = true;
            else if (values != ref.nodes())
                fault = file.where(row) + " has " + std::to_string(values) + " values, "
                        + std::to_string(ref.nodes()) + " expected";
            else
                fault = row_fault;
        }
        row_fault.clear();
        return next();
    }

    // Once the file is read to its end: the fault of the number of rows.
    // At the end of what was read: the fault of the number of rows, counted
    // where the whole file was read.
    void end(std::uint64_t rows, bool whole)
    {
        if (rows_too_many && !whole)
            fault = "more rows than " + std::to_string(ref.rows());
        else if (fault.empty() && whole && rows != ref.rows())
            fault = std::to_string(rows) + " rows, " + std::to_string(ref.rows()) + " expected";
    }

    // The likely cause, where the whole file fits one.
    std::string cause(std::uint64_t rows) const
    {
        for (const auto& slip : slips)
            if (slip->alive) {
                std::string said = slip->cause(rows);
                if (!said.empty())
                    return said;
            }
        return "";
    }

private:
    ProfileReader::Next next() const
    {
        if (fault.empty() && !rows_too_many)
            return ProfileReader::Next::read;
        for (const auto& slip : slips)
            if (slip->alive)
                return ProfileReader::Next::read;
        return rows_too_many ? ProfileReader::Next::count_rows : ProfileReader::Next::stop;
    }
};

// How the file is laid out, where it is not rodheat's own.
std::string layout_of(const Layout& layout)
{
    const char* separated[] = {"spaces", "tabs", "commas", "semicolons"};
    std::string said =
        std::string("values separated by ") + separated[static_cast<int>(layout.separator)];
    if (layout.column_names)
        said += ", a first line of column names";
    if (layout.byte_order_mark)
        said += ", a UTF-8 byte-order mark";
    if (layout.crlf > 0)
        said += layout.lf > 0 ? ", line ends \\n and \\r\\n" : ", line ends \\r\\n";
    if (layout.last_line_without_end)
        said += ", the last row without a line end";
    return said;
}

} // namespace

int main(int argc, char** argv)
{
    const char* file = "Zapis.txt";
    for (int a = 1; a < argc; ++a) {
        const int status = answer_option("rodheat_verify", help, argv[a]);
        if (status >= 0)
            return status;
        if (a > 1)
            return refuse_command_line("rodheat_verify", std::string("more than one file: '")
                                                             + argv[1] + "', '" + argv[a] + "'");
        file = argv[a];
    }
    const std::string name = shown_name(file);

    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file, "rb"), std::fclose);
    if (!in) {
        say("cannot read " + name + ": " + std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    const Reference ref;
    ProfileReader reader(static_cast<double>(ref.rod.H));
    Check check(ref, reader);
    errno = 0;
    const std::string unreadable = reader.read(in.get(), check);
    if (reader.failed_to_read()) {
        say("cannot read " + name + ": " + std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    check.end(reader.rows(), reader.read_to_the_end());
    if (!check.fault.empty()) {
        say(name + ": " + check.fault);
        const std::string cause = reader.read_to_the_end() ? check.cause(reader.rows()) : "";
        if (!cause.empty())
            say(name + ": likely cause: " + cause);
        return 1;
    }
    if (!unreadable.empty()) {
        say(name + ": " + unreadable);
        return 1;
    }

    // The last layer beside both solutions.
    const Rod& rod = ref.rod;
    const int steps = ref.steps;
    const long double t = steps * rod.J;
    long double off_equation = 0;
    std::printf("| node | x | %s, step %d | exact, explicit scheme | heat equation |\n",
                name.c_str(), steps);
    std::printf("|---:|---:|---:|---:|---:|\n");
    for (int i = 0; i < rod.nodes; ++i) {
        const double printed = check.last_row[i];
        const long double exact = ref.layers[steps][i];
        const long double continuous = continuous_solution(i * rod.H, t, rod);
        off_equation = std::fmax(off_equation, std::fabs(printed - continuous));
        std::printf("| %d | %g | %g | %.6f | %.6f |\n", i, static_cast<double>(i * rod.H), printed,
                    static_cast<double>(exact), static_cast<double>(continuous));
    }
    std::printf("\nEvery value of the %d rows lies within half a unit of its sixth significant "
                "digit of the exact solution of the scheme; the largest difference is %.6f.\n",
                steps + 1, static_cast<double>(check.largest_off));
    std::printf("Largest difference of step %d from the heat equation: %.6f.\n", steps,
                static_cast<double>(off_equation));
    const std::string sum = reader.sha256();
    if (sum == reference_lf)
        std::printf("The file is byte for byte the one rodheat writes, with the line end \\n.\n");
    else if (sum == reference_crlf)
        std::printf("The file is byte for byte the one rodheat writes on Windows, with the line "
                    "end \\r\\n.\n");
    else
        std::printf("Its bytes are not the ones rodheat writes: %s.\n",
                    layout_of(reader.layout()).c_str());
    return 0;
}
