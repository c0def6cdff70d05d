// slips.h - what a solver most likely did wrong, told from a whole profile
// file that is not the rod's: each slip is the exact solution of the scheme
// with that slip (other nodes, other steps, another step factor, the rows in
// another order), and a file is said to have it only when every one of its
// values fits that solution to within half a unit of its sixth significant
// digit. Each slip follows the file value by value as it streams past and
// gives up at its first misfit, keeping no more than one run's values.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "exact_solution.h"
#include "profile_reader.h"

using Layers = std::vector<std::vector<long double>>;

// The experiment the file must be: the rod, its steps, and the exact layers
// after 0 to steps + 1 steps (the one after the last for a step too many).
struct Reference {
    Rod rod;
    int steps = 100;
    Layers layers = DiscreteSolution(rod).layers(steps + 1);

    std::uint64_t rows() const { return static_cast<std::uint64_t>(steps) + 1; }
    std::uint64_t nodes() const { return static_cast<std::uint64_t>(rod.nodes); }
};

inline std::string number_text(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

class Slip {
public:
    virtual ~Slip() = default;
    virtual void value(std::uint64_t row, std::uint64_t node, const Written& w) = 0;
    virtual void row_end(std::uint64_t row, std::uint64_t values) = 0;
    // The line naming the slip where the whole file, of so many rows, fits
    // it; "" where it does not.
    virtual std::string cause(std::uint64_t rows) = 0;

    bool alive = true;

protected:
    // Follows the file while v fits the exact value.
    void expect(double v, long double exact) { alive = alive && within_sixth_digit(v, exact); }
    void expect(bool fits) { alive = alive && fits; }
};

// The values written with fewer than six significant digits, each rounded
// right at the digits it has: too few to check. No value as large as one of
// those may keep six digits anywhere in the file, or the file keeps them,
// and that one value is wrong.
class TooFewDigits : public Slip {
    const Reference& ref;
    const ProfileReader& file;
    std::string first; // the first value too coarse, as a message names it
    // By the decade of the values (10^-400 to 10^400): the most digits any
    // keeps, and whether one is too coarse.
    std::vector<int> most_digits = std::vector<int>(801);
    std::vector<bool> coarse = std::vector<bool>(801);

    static std::size_t decade(double v)
    {
        const double a = std::fabs(v);
        const double d = a > 0 ? std::floor(std::log10(a)) : 0;
        return static_cast<std::size_t>(std::fmax(std::fmin(d, 400), -400) + 400);
    }

public:
    TooFewDigits(const Reference& r, const ProfileReader& f) : ref(r), file(f) {}
    void value(std::uint64_t row, std::uint64_t node, const Written& w) override
    {
        expect(row < ref.rows() && node < ref.nodes());
        if (!alive)
            return;
        const std::size_t d = decade(w.value);
        most_digits[d] = std::max(most_digits[d], w.digits);
        const long double exact = ref.layers[row][node];
        if (within_sixth_digit(w.value, exact))
            return;
        expect(w.digits < 6 && std::fabs(w.value - exact) <= w.last_unit / 2 + 1e-9);
        coarse[d] = true;
        if (alive && first.empty())
            first = file.where(row, node) + " is " + w.quoted() + ", " + std::to_string(w.digits)
                    + (w.digits == 1 ? " digit" : " digits");
    }
    void row_end(std::uint64_t, std::uint64_t values) override { expect(values == ref.nodes()); }
    std::string cause(std::uint64_t rows) override
    {
        if (!alive || rows != ref.rows() || first.empty())
            return "";
        for (std::size_t d = 0; d < coarse.size(); ++d)
            if (coarse[d] && most_digits[d] >= 6)
                return "";
        return "its values keep fewer than six significant digits, too few to be checked: " + first
               + ", and every value lies within half a unit of its own last digit of the exact "
                 "solution; write six digits or more (as %g does, or %.17g)";
    }
};

// The right layers, but from another first one to another last one: the
// starting layer left out, a step too few or too many.
class OtherSteps : public Slip {
    const Reference& ref;
    std::uint64_t first_step; // the layer of row 0

public:
    OtherSteps(const Reference& r, std::uint64_t first) : ref(r), first_step(first) {}
    void value(std::uint64_t row, std::uint64_t node, const Written& w) override
    {
        expect(row + first_step < ref.layers.size() && node < ref.nodes());
        if (alive)
            expect(w.value, ref.layers[row + first_step][node]);
    }
    void row_end(std::uint64_t, std::uint64_t values) override { expect(values == ref.nodes()); }
    std::string cause(std::uint64_t rows) override
    {
        if (!alive || rows == 0)
            return "";
        const std::uint64_t last = first_step + rows - 1;
        const auto steps = static_cast<std::uint64_t>(ref.steps);
        const std::string layers = "the rows are the layers after steps "
                                   + std::to_string(first_step) + " to " + std::to_string(last);
        if (first_step == 1 && last == steps)
            return "the starting layer is left out: row r is the layer after r + 1 steps, up to "
                   "step "
                   + std::to_string(steps) + "; write the starting layer first";
        if (first_step == 1 && (last + 1 == steps || last == steps + 1))
            return std::string("the starting layer is left out, and a step too ")
                   + (last < steps ? "few" : "many") + ": " + layers;
        if (first_step == 0 && last + 1 == steps)
            return "a step too few: " + layers + "; the layer after step " + std::to_string(steps)
                   + " is missing";
        if (first_step == 0 && last == steps + 1)
            return "a step too many: " + layers;
        return "";
    }
};

// A node at x = L as well: L / H + 1 nodes, the right end held at x = L.
class NodeAtTheEnd : public Slip {
    const Reference& ref;
    Rod longer;
    Layers layers;

public:
    explicit NodeAtTheEnd(const Reference& r) : ref(r), longer(r.rod)
    {
        longer.nodes = r.rod.nodes + 1;
        layers = DiscreteSolution(longer).layers(r.steps);
    }
    void value(std::uint64_t row, std::uint64_t node, const Written& w) override
    {
        expect(row < ref.rows() && node < ref.nodes() + 1);
        if (alive)
            expect(w.value, layers[row][node]);
    }
    void row_end(std::uint64_t, std::uint64_t values) override
    {
        expect(values == ref.nodes() + 1);
    }
    std::string cause(std::uint64_t rows) override
    {
        if (!alive || rows != ref.rows())
            return "";
        const auto x = [](long double v) { return number_text("%g", static_cast<double>(v)); };
        return "a node at x = L as well: every row is the exact solution of the scheme on "
               + std::to_string(longer.nodes) + " nodes, from x = 0 to x = " + x(longer.length())
               + " with the right end held there; the rod's grid has L / H = "
               + std::to_string(ref.rod.nodes) + " nodes, from x = 0 to x = " + x(ref.rod.length());
    }
};

// A first column that numbers the rows, from 0 or from 1, before the right
// values: an index written with the layers.
class RowNumbers : public Slip {
    const Reference& ref;
    double from = -1;

public:
    explicit RowNumbers(const Reference& r) : ref(r) {}
    void value(std::uint64_t row, std::uint64_t node, const Written& w) override
    {
        expect(row < ref.rows() && node < ref.nodes() + 1);
        if (!alive)
            return;
        if (node > 0)
            expect(w.value, ref.layers[row][node - 1]);
        else if (row == 0 && (w.value == 0 || w.value == 1))
            from = w.value;
        else
            expect(w.value == from + static_cast<double>(row));
    }
    void row_end(std::uint64_t, std::uint64_t values) override
    {
        expect(values == ref.nodes() + 1);
    }
    std::string cause(std::uint64_t rows) override
    {
        if (!alive || rows != ref.rows())
            return "";
        return "the first column numbers the rows, from " + number_text("%g", from)
               + ", and the other " + std::to_string(ref.nodes())
               + " are right: write the layers alone (pandas: to_csv(..., index=False); R: "
                 "write.table(..., row.names = FALSE))";
    }
};

// Two or more runs' rows one after the other: a file appended to, not
// emptied before a run.
class Runs : public Slip {
    const Reference& ref;

public:
    explicit Runs(const Reference& r) : ref(r) {}
    void value(std::uint64_t row, std::uint64_t node, const Written& w) override
    {
        expect(node < ref.nodes());
        if (alive)
            expect(w.value, ref.layers[row % ref.rows()][node]);
    }
    void row_end(std::uint64_t, std::uint64_t values) override { expect(values == ref.nodes()); }
    std::string cause(std::uint64_t rows) override
    {
        const std::uint64_t n = ref.rows();
        if (!alive || rows < 2 * n || rows % n != 0)
            return "";
        const std::uint64_t runs = rows / n;
        if (runs == 2)
            return "two runs' rows in one file, one after the other: rows 0 to "
                   + std::to_string(n - 1) + " are a whole right run, and so are rows "
                   + std::to_string(n) + " to " + std::to_string(2 * n - 1)
                   + "; empty the file before a run (open it to write, not to append)";
        return std::to_string(runs) + " runs' rows in one file, one after the other: each "
               + std::to_string(n)
               + " rows from row 0 on are a whole right run; empty the file before a run (open "
                 "it to write, not to append)";
    }
};

// One row per node, its value at every layer: the table turned.
class Swapped : public Slip {
    const Reference& ref;

public:
    explicit Swapped(const Reference& r) : ref(r) {}
    void value(std::uint64_t row, std::uint64_t node, const Written& w) override
    {
        expect(row < ref.nodes() && node < ref.rows());
        if (alive)
            expect(w.value, ref.layers[node][row]);
    }
    void row_end(std::uint64_t, std::uint64_t values) override { expect(values == ref.rows()); }
    std::string cause(std::uint64_t rows) override
    {
        if (!alive || rows != ref.nodes())
            return "";
        return "nodes and layers swapped: row i is node i at each of the "
               + std::to_string(ref.rows()) + " layers; write one row per layer, its "
               + std::to_string(ref.nodes()) + " nodes across (in NumPy, the array transposed)";
    }
};

// An end that leaves its temperature, while every other node follows the
// scheme from the row before as the file has it: each new value within the
// rounding of the four printed values it is made of. The rod must have felt
// it: some other node is not the right rod's.
class EndNotHeld : public Slip {
    const Reference& ref;
    std::vector<double> before, now;
    struct End {
        std::uint64_t node;
        long double held;
        const char* name;
        std::int64_t left_at = -1; // the first row where it is not held
        double first = 0, last = 0;
        bool changes = false;
    };
    End ends[2];
    bool felt = false;

public:
    explicit EndNotHeld(const Reference& r)
        : ref(r), before(r.nodes()),
          now(r.nodes()), ends{{0, r.rod.T1, "left"}, {r.nodes() - 1, r.rod.T2, "right"}}
    {
    }
    void value(std::uint64_t row, std::uint64_t node, const Written& w) override
    {
        expect(row < ref.rows() && node < ref.nodes());
        if (alive)
            now[node] = w.value;
    }
    void row_end(std::uint64_t row, std::uint64_t values) override
    {
        expect(values == ref.nodes());
        if (!alive)
            return;
        const double F = static_cast<double>(ref.rod.step_factor());
        for (std::uint64_t i = 1; i + 1 < ref.nodes(); ++i) {
            if (row == 0) {
                expect(now[i], ref.rod.T1);
                continue;
            }
            const double made = before[i] + F * ((before[i - 1] - 2 * before[i]) + before[i + 1]);
            const double rounding =
                sixth_digit_tolerance(now[i])
                + std::fabs(1 - 2 * F) * sixth_digit_tolerance(before[i])
                + F * (sixth_digit_tolerance(before[i - 1]) + sixth_digit_tolerance(before[i + 1]));
            expect(std::fabs(now[i] - made) <= rounding);
            felt = felt || !within_sixth_digit(now[i], ref.layers[row][i]);
        }
        for (End& end : ends) {
            const double v = now[end.node];
            if (end.left_at < 0 && !within_sixth_digit(v, end.held)) {
                end.left_at = static_cast<std::int64_t>(row);
                end.first = v;
            } else if (end.left_at >= 0 && !within_sixth_digit(v, end.first)) {
                end.changes = true;
            }
            end.last = v;
        }
        before.swap(now);
    }
    std::string cause(std::uint64_t rows) override
    {
        if (!alive || rows != ref.rows() || !felt)
            return "";
        std::string said;
        for (const End& end : ends) {
            // Only an end the rod has felt in a later row.
            if (end.left_at < 0 || end.left_at >= ref.steps)
                continue;
            const auto temperature = [](double v) { return number_text("%g", v); };
            said += std::string(said.empty() ? "" : "; ") + "the " + end.name
                    + " end is not held at " + temperature(static_cast<double>(end.held))
                    + ": node " + std::to_string(end.node);
            if (end.changes)
                said += " leaves it at row " + std::to_string(end.left_at) + " ("
                        + temperature(end.first) + ") and is " + temperature(end.last) + " at row "
                        + std::to_string(ref.steps);
            else
                said += " is " + temperature(end.first) + " from row " + std::to_string(end.left_at)
                        + " on";
        }
        if (said.empty())
            return "";
        return said + ", and every other node follows the scheme from the row before";
    }
};

// Another step factor: the file is the scheme with F other than
// kJ / (c H^2), found from the first step of the node beside the hot end and
// then to the digits the whole file fits.
class StepFactor : public Slip {
    const Reference& ref;
    std::vector<double> values; // one run's, row by row

    // The largest misfit of the file to the scheme with step factor f, in
    // half units of each value's sixth significant digit: 1 or less fits.
    double misfit(double f) const
    {
        Rod rod = ref.rod;
        rod.diffusivity = f * rod.H * rod.H / rod.J;
        const Layers exact = DiscreteSolution(rod).layers(ref.steps);
        double most = 0;
        for (std::size_t r = 0; r < exact.size(); ++r)
            for (std::size_t i = 0; i < ref.nodes(); ++i) {
                const double v = values[r * ref.nodes() + i];
                const double off = static_cast<double>(std::fabs(v - exact[r][i]));
                most = std::fmax(most, off / sixth_digit_tolerance(v));
                if (std::isnan(off))
                    return HUGE_VAL;
            }
        return most;
    }

    double at(std::size_t row, std::size_t node) const { return values[row * ref.nodes() + node]; }

public:
    explicit StepFactor(const Reference& r) : ref(r) {}
    void value(std::uint64_t row, std::uint64_t node, const Written& w) override
    {
        expect(row < ref.rows() && node < ref.nodes());
        if (alive)
            values.push_back(w.value);
    }
    void row_end(std::uint64_t, std::uint64_t values_in_row) override
    {
        expect(values_in_row == ref.nodes());
    }
    std::string cause(std::uint64_t rows) override
    {
        if (!alive || rows != ref.rows())
            return "";
        const std::size_t n = ref.nodes();
        for (std::size_t i = 0; i < n; ++i)
            if (!within_sixth_digit(at(0, i), ref.layers[0][i]))
                return "";
        // Row 1 beside the hot end: u = u0 + F (left - 2 u0 + right).
        const double pull = at(0, n - 3) - 2 * at(0, n - 2) + at(0, n - 1);
        const double f0 = (at(1, n - 2) - at(0, n - 2)) / pull;
        const double spread =
            4
            * (sixth_digit_tolerance(at(1, n - 2)) + sixth_digit_tolerance(at(0, n - 2))
               + std::fabs(f0)
                     * (sixth_digit_tolerance(at(0, n - 3))
                        + 2 * sixth_digit_tolerance(at(0, n - 2))
                        + sixth_digit_tolerance(at(0, n - 1))))
            / std::fabs(pull);
        // The best fit near it, by golden section (the misfit is convex so
        // close to its least), and then its fewest digits that still fit.
        double a = f0 - spread, b = f0 + spread;
        const double g = (std::sqrt(5.0) - 1) / 2;
        double c = b - g * (b - a), d = a + g * (b - a);
        double fc = misfit(c), fd = misfit(d);
        for (int k = 0; k < 60; ++k) {
            if (fc <= fd) {
                b = d;
                d = c;
                fd = fc;
                c = b - g * (b - a);
                fc = misfit(c);
            } else {
                a = c;
                c = d;
                fc = fd;
                d = a + g * (b - a);
                fd = misfit(d);
            }
        }
        const double best = fc <= fd ? c : d;
        double f = 0;
        std::string shown = "0";
        if (misfit(0) > 1) {
            if (misfit(best) > 1)
                return "";
            for (int digits = 1; digits <= 17; ++digits) {
                shown = number_text(("%." + std::to_string(digits) + "g").c_str(), best);
                f = std::strtod(shown.c_str(), nullptr);
                if (misfit(f) <= 1)
                    break;
            }
        }
        const double F = static_cast<double>(ref.rod.step_factor());
        std::string said = "another step factor: every value is the exact solution of the scheme "
                           "with F = "
                           + shown + ", not kJ / (c H^2) = " + number_text("%g", F);
        if (f == 0)
            return said
                   + "; nothing moves, as with k = 0 or J = 0, or kJ / (c H^2) worked out "
                     "in whole numbers (1 / 25 = 0)";
        const auto g6 = [](long double v) { return number_text("%g", static_cast<double>(v)); };
        const Rod& rod = ref.rod;
        if (f < 0)
            return said + ", as k = " + g6(f / F) + " or J = " + g6(rod.J * f / F)
                   + " would give: heat flowing from cold to hot";
        return said + (f > 0.5 ? ", above 1/2, where the scheme is unstable" : "")
               + "; the others as they are, k = " + g6(f / F) + ", c = " + g6(F / f) + ", J = "
               + g6(rod.J * f / F) + " or H = " + g6(rod.H * std::sqrt(F / f)) + " would give it";
    }
};

// Every slip, in the order their causes are named.
inline std::vector<std::unique_ptr<Slip>> every_slip(const Reference& ref,
                                                     const ProfileReader& file)
{
    std::vector<std::unique_ptr<Slip>> slips;
    slips.push_back(std::make_unique<TooFewDigits>(ref, file));
    slips.push_back(std::make_unique<OtherSteps>(ref, 1));
    slips.push_back(std::make_unique<OtherSteps>(ref, 0));
    slips.push_back(std::make_unique<NodeAtTheEnd>(ref));
    slips.push_back(std::make_unique<RowNumbers>(ref));
    slips.push_back(std::make_unique<Runs>(ref));
    slips.push_back(std::make_unique<Swapped>(ref));
    slips.push_back(std::make_unique<EndNotHeld>(ref));
    slips.push_back(std::make_unique<StepFactor>(ref));
    return slips;
}
