// exact_solution.h - what the rod's temperatures must be, worked out from the
// mathematics alone: the exact solution of the explicit scheme on the grid,
// and the solution of the continuous heat equation on the same rod.
//
// Both are the steady line between the fixed end temperatures plus sine
// modes that die away. On the grid, mode m of the scheme is multiplied every
// step by  1 - 4 F sin^2(m pi / (2 (N - 1))); on the continuous rod of length
// l = (N - 1) H, mode n decays as  exp(-(k / c) (n pi / l)^2 t).
#pragma once

#include <cmath>
#include <utility>
#include <vector>

// How far a value printed with six significant digits may lie from the exact
// value it was rounded from: half a unit of its sixth significant digit, and
// a little more for the rounding of the difference that measures it.
inline double sixth_digit_tolerance(double printed)
{
    const double a = std::fabs(printed);
    if (a >= 100 && a < 1000) // the rod's temperatures, without a logarithm: the same
        return 1e-3 / 2 + 1e-9;
    return (a > 0 ? std::pow(10.0, std::floor(std::log10(a)) - 5) / 2 : 0) + 1e-9;
}

// Whether a printed value is the exact one to the six digits it must keep.
inline bool within_sixth_digit(double printed, long double exact)
{
    return std::fabs(printed - exact) <= sixth_digit_tolerance(printed);
}

// The experiment: a grid of 20 nodes 5 apart, the left end at 500 and the
// right end at 1000, the rod at 500 at the start, k = c = 1, time step 1.
struct Rod {
    int nodes = 20;
    long double T1 = 500;
    long double T2 = 1000;
    long double H = 5;
    long double J = 1;
    long double diffusivity = 1; // k / c

    long double step_factor() const { return diffusivity * J / (H * H); }
    long double length() const { return (nodes - 1) * H; } // from end node to end node
    long double steady(long double x) const { return T1 + (T2 - T1) * x / length(); }
};

inline constexpr long double pi = 3.141592653589793238462643383279502884L;

// u_i^n of the explicit scheme for the starting layer "T1 everywhere but the
// right end", by the discrete sine transform of the starting deviation from
// the steady line.
class DiscreteSolution {
    Rod rod;
    std::vector<long double> amplitude; // b_m, for m = 1 .. nodes - 2
    std::vector<long double> decay;     // the factor each step applies to mode m

public:
    explicit DiscreteSolution(const Rod& r = Rod{}) : rod(r)
    {
        const int M = rod.nodes - 1;
        const long double F = rod.step_factor();
        for (int m = 1; m < M; ++m) {
            long double b = 0;
            for (int i = 1; i < M; ++i)
                b += (rod.T1 - rod.steady(i * rod.H)) * std::sin(m * pi * i / M);
            amplitude.push_back(2 * b / M);
            const long double s = std::sin(m * pi / (2 * M));
            decay.push_back(1 - 4 * F * s * s);
        }
    }

    // The layers after 0, 1, ..., steps steps, each the values of its nodes:
    // the same as at(), with each mode's factor multiplied up step by step.
    std::vector<std::vector<long double>> layers(int steps) const
    {
        const int M = rod.nodes - 1;
        std::vector<std::vector<long double>> sine(M, std::vector<long double>(rod.nodes));
        for (int m = 1; m < M; ++m)
            for (int i = 0; i < rod.nodes; ++i)
                sine[m][i] = std::sin(m * pi * i / M);
        std::vector<long double> power(M, 1);
        std::vector<std::vector<long double>> all;
        for (int step = 0; step <= steps; ++step) {
            std::vector<long double> layer(rod.nodes);
            for (int i = 0; i < rod.nodes; ++i) {
                long double u = rod.steady(i * rod.H);
                for (int m = 1; m < M; ++m)
                    u += amplitude[m - 1] * power[m] * sine[m][i];
                layer[i] = u;
            }
            all.push_back(std::move(layer));
            for (int m = 1; m < M; ++m)
                power[m] *= decay[m - 1];
        }
        return all;
    }

    long double at(int node, int step) const
    {
        const int M = rod.nodes - 1;
        long double u = rod.steady(node * rod.H);
        for (int m = 1; m < M; ++m)
            u += amplitude[m - 1] * std::pow(decay[m - 1], static_cast<long double>(step))
                 * std::sin(m * pi * node / M);
        return u;
    }
};

// u(x, t) of the heat equation u_t = (k / c) u_xx on 0 <= x <= l, with the
// ends held at T1 and T2 and the rod at T1 at t = 0. The starting deviation
// -(T2 - T1) x / l has the sine coefficients 2 (T2 - T1) (-1)^n / (n pi).
inline long double continuous_solution(long double x, long double t, const Rod& rod = Rod{},
                                       int terms = 2000)
{
    const long double l = rod.length();
    long double u = rod.steady(x);
    for (int n = 1; n <= terms; ++n) {
        const long double b = 2 * (rod.T2 - rod.T1) * (n % 2 == 0 ? 1 : -1) / (n * pi);
        const long double q = n * pi / l;
        const long double fade = std::exp(-rod.diffusivity * q * q * t);
        // Each later mode has faded further still: none of them shows.
        if (fade < 1e-30L && rod.diffusivity > 0)
            break;
        u += b * fade * std::sin(q * x);
    }
    return u;
}
