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
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "general6.h"

// The error for a profile file that did not take what was written to it,
// with the system's reason.
inline std::system_error cannot_write(const char* file)
{
    return std::system_error(errno != 0 ? errno : EIO, std::generic_category(),
                             std::string("cannot write ") + file);
}

class Temp {
    std::vector<double> mass_j;   // layer j: the temperatures reached so far
    std::vector<double> mass_j_1; // layer j + 1: computed from layer j

public:
    // The rod and its grid. Nothing changes them after construction.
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
    // starting one and the last one included: 101 rows.
    void New()
    {
        // The step factor; the scheme is stable only while F <= 1/2
        // (0.04 here), so that each node moves towards its neighbours' mean.
        const double F = (k * J) / ((c * H) * H);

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
    // in the file once this returns; a row that did not get there in full
    // throws, and the run stops at it.
    void zapis(const char* Zapis)
    {
        // The row is put together first and handed to the file in one write.
        std::vector<char> row(N * (general6_max_chars + 8) + 1);
        char* end = row.data();
        for (int l = 0; l < N; ++l) {
            end = put_general6(end, mass_j[l]);
            end = std::copy_n("        ", 8, end);
        }
        *end++ = '\n';

        std::ofstream fout(Zapis, std::ios::out | std::ios::app);
        fout.write(row.data(), end - row.data());
        fout.close();
        if (!fout)
            throw cannot_write(Zapis);
    }
};
