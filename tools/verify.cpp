// verify - the last layer of a profile file next to what mathematics says it
// must be: the exact solution of the explicit scheme on the same grid, and
// the solution of the heat equation on the continuous rod. Prints a Markdown
// table with the largest difference of each.
//
//   rodheat_verify [Zapis.txt]
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exact_solution.h"

int main(int argc, char** argv)
{
    const char* file = argc > 1 ? argv[1] : "Zapis.txt";
    const Rod rod;
    const int steps = 100;

    std::ifstream in(file);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream values(line);
        rows.emplace_back();
        for (double v; values >> v;)
            rows.back().push_back(v);
    }
    if (rows.size() != steps + 1u || rows.back().size() != static_cast<std::size_t>(rod.nodes)) {
        std::fprintf(stderr, "rodheat_verify: %s is not %d rows of %d values\n", file, steps + 1,
                     rod.nodes);
        return 1;
    }

    const DiscreteSolution scheme(rod);
    const long double t = steps * rod.J;
    long double off_scheme = 0, off_equation = 0;
    std::printf("| node | x | Zapis.txt, step %d | exact, explicit scheme | heat equation |\n",
                steps);
    std::printf("|---:|---:|---:|---:|---:|\n");
    for (int i = 0; i < rod.nodes; ++i) {
        const double printed = rows.back()[i];
        const long double exact = scheme.at(i, steps);
        const long double continuous = continuous_solution(i * rod.H, t, rod);
        off_scheme = std::fmax(off_scheme, std::fabs(printed - exact));
        off_equation = std::fmax(off_equation, std::fabs(printed - continuous));
        std::printf("| %d | %g | %g | %.6Lf | %.6Lf |\n", i, static_cast<double>(i * rod.H),
                    printed, exact, continuous);
    }
    std::printf("\nLargest difference from the exact solution of the scheme: %.6Lf "
                "(the file's six significant digits).\n",
                off_scheme);
    std::printf("Largest difference from the heat equation: %.6Lf (the scheme's error on a grid "
                "of spacing %g).\n",
                off_equation, static_cast<double>(rod.H));
    return 0;
}
