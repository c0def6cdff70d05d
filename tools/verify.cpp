// verify - checks a profile file against what mathematics says it must be.
// Every value of every row must be the exact solution of the explicit scheme
// on the same grid, to within half a unit of its sixth significant digit (the
// digits the file keeps). For such a file it prints the last layer beside
// that solution and beside the solution of the heat equation on the
// continuous rod, as a Markdown table, with the largest difference of each.
//
//   rodheat_verify [FILE]        FILE is Zapis.txt when not given
//
// Rows are counted from 0, so row r is the layer after r steps; nodes from 0,
// the left end. Exit status 0 when the file is right; 1, with the reason on
// standard error, when it cannot be read, is not 101 rows of 20 values, or
// has a value that is off; 2 for a command line it does not take.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "exact_solution.h"

namespace {

constexpr int steps = 100;

constexpr const char* help =
    "Usage: rodheat_verify [FILE]\n"
    "       rodheat_verify --help | --version\n"
    "\n"
    "Checks a profile file that rodheat wrote (FILE, Zapis.txt when not given)\n"
    "against the exact solution of the explicit scheme: 101 rows of 20 values,\n"
    "each within half a unit of its sixth significant digit. For a right file it\n"
    "prints the last row beside that solution and the heat equation's, as a\n"
    "Markdown table.\n"
    "\n"
    "Exit status: 0 when the file is right; 1 when it cannot be read or is\n"
    "wrong, with the first fault on standard error; 2 for a command line it\n"
    "does not take.\n"
    "The manual: man rodheat_verify (in the source folder:\n"
    "man ./man/rodheat_verify.1).\n";

int refuse(const std::string& why)
{
    std::fprintf(stderr, "rodheat_verify: %s\n", why.c_str());
    return 1;
}

// The whole file, or false with errno set.
bool read_all(const char* file, std::string& text)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file, "rb"), std::fclose);
    if (!in)
        return false;
    char chunk[8192];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;)
        text.append(chunk, n);
    return std::ferror(in.get()) == 0;
}

// Half a unit of the sixth significant digit of a printed value: how far it
// may lie from the exact value it was rounded from.
double half_a_unit(double printed)
{
    const double a = std::fabs(printed);
    return a > 0 ? std::pow(10.0, std::floor(std::log10(a)) - 5) / 2 : 0;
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
    const Rod rod;

    std::string text;
    errno = 0;
    if (!read_all(file, text))
        return refuse(std::string("cannot read ") + file + ": "
                      + std::strerror(errno != 0 ? errno : EIO));

    // The rows, as the program writes them: values separated by spaces, the
    // line end "\n" or "\r\n".
    std::vector<std::vector<double>> rows;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        const int r = static_cast<int>(rows.size());
        rows.emplace_back();
        for (std::size_t from = line.find_first_not_of(' '); from != std::string::npos;
             from = line.find_first_not_of(' ', from)) {
            const std::size_t to = std::min(line.find(' ', from), line.size());
            const std::string value = line.substr(from, to - from);
            char* rest = nullptr;
            const double v = std::strtod(value.c_str(), &rest);
            if (rest != value.c_str() + value.size())
                return refuse(std::string(file) + ": row " + std::to_string(r) + ", node "
                              + std::to_string(rows.back().size()) + ": \"" + value
                              + "\" is not a number");
            rows.back().push_back(v);
            from = to;
        }
        if (rows.back().size() != static_cast<std::size_t>(rod.nodes))
            return refuse(std::string(file) + ": row " + std::to_string(r) + " has "
                          + std::to_string(rows.back().size()) + " values, "
                          + std::to_string(rod.nodes) + " expected");
    }
    if (rows.size() != steps + 1u)
        return refuse(std::string(file) + ": " + std::to_string(rows.size()) + " rows, "
                      + std::to_string(steps + 1) + " expected");

    // Every value against the exact solution of the scheme.
    const DiscreteSolution scheme(rod);
    long double off_scheme = 0;
    for (int r = 0; r <= steps; ++r)
        for (int i = 0; i < rod.nodes; ++i) {
            const double printed = rows[r][i];
            const long double exact = scheme.at(i, r);
            const long double off = std::fabs(printed - exact);
            if (!(off <= half_a_unit(printed) + 1e-9)) {
                char why[256];
                std::snprintf(why, sizeof why,
                              "%s: row %d, node %d is %g, but the exact solution of the scheme is "
                              "%.6f, more than half a unit of its sixth significant digit away",
                              file, r, i, printed, static_cast<double>(exact));
                return refuse(why);
            }
            off_scheme = std::fmax(off_scheme, off);
        }

    // The last layer beside both solutions.
    const long double t = steps * rod.J;
    long double off_equation = 0;
    std::printf("| node | x | %s, step %d | exact, explicit scheme | heat equation |\n", file,
                steps);
    std::printf("|---:|---:|---:|---:|---:|\n");
    for (int i = 0; i < rod.nodes; ++i) {
        const double printed = rows[steps][i];
        const long double exact = scheme.at(i, steps);
        const long double continuous = continuous_solution(i * rod.H, t, rod);
        off_equation = std::fmax(off_equation, std::fabs(printed - continuous));
        std::printf("| %d | %g | %g | %.6f | %.6f |\n", i, static_cast<double>(i * rod.H), printed,
                    static_cast<double>(exact), static_cast<double>(continuous));
    }
    std::printf("\nEvery value of the %d rows lies within half a unit of its sixth significant "
                "digit of the exact solution of the scheme; the largest difference is %.6f.\n",
                steps + 1, static_cast<double>(off_scheme));
    std::printf("Largest difference of step %d from the heat equation: %.6f.\n", steps,
                static_cast<double>(off_equation));
    return 0;
}
