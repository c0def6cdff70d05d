// temp.h - heat conduction along a rod, by the explicit finite-difference
// scheme: forward in time, centred in space.
//
//   u_i^{j+1} = u_i^j + F (u_{i-1}^j - 2 u_i^j + u_{i+1}^j),   F = k J / (c H^2)
//
// The rod of length L is a grid of N = L / H nodes; its two end nodes are held
// at T1 and T2. Every time layer is appended as one row to the profile file.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ios>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "general6.h"
#include "profile_file.h"

// A double in a message, as few characters as read back as the same double:
// the fewest significant digits that do, in fixed notation unless exponent
// notation is shorter (200, 0.5000000000000001, 1e+20).
inline std::string shortest(double v)
{
    char exponential[32];
    int digits = 1;
    while (std::snprintf(exponential, sizeof exponential, "%.*e", digits - 1, v) > 0 && digits < 17
           && std::strtod(exponential, nullptr) != v)
        ++digits;
    const char* e = std::strchr(exponential, 'e');
    const int decimals = e != nullptr ? std::max(0, digits - 1 - std::atoi(e + 1)) : 0;
    char fixed[400]; // the longest double in fixed notation has 309 digits before its mark
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, v);
    return std::strlen(fixed) <= std::strlen(exponential) ? fixed : exponential;
}

// Layers of N nodes: what New and zapis read. Anything else would take
// them past their ends. The refusal stands apart from the check, so that
// the row writer, which checks every row, keeps its code as lean.
[[noreturn]] inline void refuse_layers_of(int N, std::size_t layer)
{
    throw std::invalid_argument("N = " + std::to_string(N) + ": the layers hold "
                                + std::to_string(layer) + " nodes");
}
inline void require_layers_of(int N, std::size_t layer)
{
    if (N < 0 || static_cast<std::size_t>(N) != layer)
        refuse_layers_of(N, layer);
}

// The rods New can run soundly, and why it refuses the others. The grid is
// the constructor's: the layers hold N = L / H nodes (at least the two ends)
// and their ends hold T1 and T2, so none of these may change after it. The
// time counter is an integer, so only a whole time step J gives exactly 100
// steps (and J * 100 must fit the counter); and the explicit scheme is stable
// only for 0 <= F <= 1/2.
inline void require_sound_rod(int N, double L, double H, double T1, double T2,
                              const std::vector<double>& layer, double J, double F)
{
    if (N < 2)
        throw std::invalid_argument("N = " + std::to_string(N)
                                    + ": below 2, so the two ends are not distinct nodes");
    require_layers_of(N, layer.size());
    const double nodes = L / H;
    const bool countable = nodes >= 0 && nodes < 2147483648.0;
    if (!countable || static_cast<int>(nodes) != N)
        throw std::invalid_argument(
            "L = " + shortest(L) + ", H = " + shortest(H) + ": L / H gives "
            + (countable ? std::to_string(static_cast<int>(nodes)) : shortest(nodes))
            + " nodes, but the constructor set up N = " + std::to_string(N)
            + "; L and H cannot change after it");
    if (layer.front() != T1)
        throw std::invalid_argument("T1 = " + shortest(T1) + ": the left end is "
                                    + shortest(layer.front())
                                    + ", as the constructor set it; T1 cannot change after it");
    if (layer.back() != T2)
        throw std::invalid_argument("T2 = " + shortest(T2) + ": the right end is "
                                    + shortest(layer.back())
                                    + ", as the constructor set it; T2 cannot change after it");
    constexpr double longest_step = 21474836; // (2^31 - 1) / 100
    if (!(J >= 1 && J <= longest_step && J == std::floor(J)))
        throw std::invalid_argument("J = " + shortest(J)
                                    + ": not a whole number from 1 to 21474836");
    if (!(F >= 0 && F <= 0.5))
        throw std::invalid_argument(
            "F = k J / (c H^2) = " + shortest(F)
            + ": outside 0 <= F <= 1/2, where the explicit scheme is stable");
}

class Temp {
    std::vector<double> mass_j;   // layer j: the temperatures reached so far
    std::vector<double> mass_j_1; // layer j + 1: computed from layer j

    // While New runs, the profile file takes this run's rows alone (main
    // holds its lock), so its length need be found only at the first row:
    // zapis follows it from there. Empty when zapis is called on its own.
    std::optional<std::streamoff> file_length;

public:
    // The rod and its grid. The constructor builds the grid from N, L, H, T1
    // and T2, which New refuses to find changed; k, c and J may be changed
    // before New, which refuses a change it cannot run soundly.
    double k = 1.0;                  // conductivity
    double c = 1.0;                  // heat capacity
    double T1 = 500.0;               // starting temperature, kept at the left end
    double T2 = 1000.0;              // temperature held at the right end
    double L = 100.0;                // length of the rod
    double H = 5.0;                  // space step: distance between neighbouring nodes
    double J = 1.0;                  // time step
    int N = static_cast<int>(L / H); // number of nodes, 20

    // The rod at rest at T1, except its right end, which is put at T2.
    Temp()
    {
        mass_j_1.assign(N, T1);
        mass_j.assign(N, T1);
        mass_j[N - 1] = T2;
        mass_j_1[N - 1] = T2;
    }

    // Takes the rod through 100 time steps and records every layer, the
    // starting one and the last one included: 101 rows. A rod it cannot run
    // soundly is refused with std::invalid_argument before the first row.
    void New()
    {
        // The step factor. Each new value is a weighted mean of three old
        // ones, with weights F, 1 - 2F and F: none negative while F <= 1/2.
        const double F = (k * J) / ((c * H) * H);
        require_sound_rod(N, L, H, T1, T2, mass_j, J, F);
        const FollowedLength followed(file_length);

        int t = 0;
        while (static_cast<double>(t) < J * 100) {
            // The three-point stencil on the interior nodes. The ends,
            // 0 and N - 1, are fixed temperatures and are never written.
            for (int i = 1; i <= N - 2; ++i)
                mass_j_1[i] = ((mass_j[i - 1] - 2 * mass_j[i]) + mass_j[i + 1]) * F + mass_j[i];

            // Layer j goes to the file before layer j + 1 takes its place.
            zapis("Zapis.txt");

            for (int j = 0; j < N; ++j)
                mass_j[j] = mass_j_1[j];
            t = static_cast<int>(t + J);
        }
        zapis("Zapis.txt");
    }

    // Appends layer j to the profile file as one row: every node's value in
    // six significant digits followed by eight spaces, then the line end.
    // The file is opened and closed for each row, so that a row is complete
    // in the file once this returns. A row that does not get there in full
    // throws ProfileError, with the file truncated to its last whole row
    // before it: the file holds whole rows only, and the run stops there.
    void zapis(const char* Zapis)
    {
        require_layers_of(N, mass_j.size());

        // The row is put together first and handed to the file in one write.
        std::vector<char> row(N * (general6_max_chars + 8) + 1);
        char* end = row.data();
        for (int l = 0; l < N; ++l) {
            end = put_general6(end, mass_j[l]);
            end = std::copy_n("        ", 8, end);
        }
        *end++ = '\n';
        const std::streamsize size = end - row.data();

        errno = 0;
        std::ofstream fout(Zapis, std::ios::out | std::ios::app);
        // The file's length before the row, to truncate to should the row
        // not get there in full: followed through a run, found from the file
        // otherwise (-1 where it has none, such as a pipe).
        std::streamoff before = file_length.value_or(-1);
        if (before < 0 && fout.is_open()) {
            before = fout.rdbuf()->pubseekoff(0, std::ios::end, std::ios::out);
            errno = 0;
        }
        fout.write(row.data(), size);
        fout.close();
        if (!fout)
            throw_failed_row(Zapis, errno, before, length_in_file(size));
        if (file_length && before >= 0)
            file_length = before + length_in_file(size);
    }
};
