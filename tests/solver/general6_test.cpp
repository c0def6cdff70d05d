// The profile file's numbers must be exactly what std::ostream writes for a
// double by default, whichever way put_general6 takes to them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "general6.h"

namespace {

std::string by_stream(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string by_put_general6(double v)
{
    char text[general6_max_chars];
    return std::string(text, put_general6(text, v));
}

// Compares the two for every value, and reports the first few that differ.
void expect_same_text(const std::vector<double>& values)
{
    int differ = 0;
    for (double v : values) {
        const std::string expected = by_stream(v), got = by_put_general6(v);
        if (expected != got && ++differ <= 10)
            ADD_FAILURE() << std::hexfloat << v << ": the stream writes " << expected
                          << ", put_general6 " << got;
    }
    EXPECT_EQ(differ, 0) << "of " << values.size() << " values";
}

double next_up(double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); }
double next_down(double v) { return std::nextafter(v, -std::numeric_limits<double>::infinity()); }

// Every temperature of a default run: the rod at 500 with its right end at
// 1000, taken through 100 steps of the scheme with the step factor 0.04.
TEST(General6, EveryTemperatureOfARun)
{
    std::vector<double> u(20, 500.0), next = u, values;
    u.back() = next.back() = 1000.0;
    for (int step = 0; step <= 100; ++step) {
        values.insert(values.end(), u.begin(), u.end());
        for (std::size_t i = 1; i + 1 < u.size(); ++i)
            next[i] = ((u[i - 1] - 2 * u[i]) + u[i + 1]) * 0.04 + u[i];
        u.swap(next); // both hold the same ends, and next's interior is written anew
    }
    expect_same_text(values);
}

TEST(General6, TemperaturesOfEveryDigitPattern)
{
    std::mt19937_64 random(20261220);
    std::uniform_real_distribution<double> within(500.0, 1000.0);
    std::vector<double> values;
    for (int n = 0; n < 300000; ++n)
        values.push_back(within(random));

    // The last digit's rounding. The odd sixteenths (500.0625, ...) lie
    // exactly halfway between two six-digit values and go to the even one;
    // their neighbours one step of the double away go to the nearer. Then
    // doubles as near halfway as they can be, and the carries into 1000.
    for (int n = 500 * 64; n <= 1000 * 64; ++n) {
        const double v = n / 64.0;
        values.insert(values.end(), {v, next_up(v), next_down(v)});
    }
    for (int n = 500000; n <= 1000000; n += 7) {
        const double halfway = (n + 0.5) / 1000.0;
        values.insert(values.end(), {halfway, next_up(halfway), next_down(halfway)});
    }
    for (double v : {999.9995, 999.99949999999, 9999.995, 99999.95, 999999.5, 999999.4999})
        values.insert(values.end(), {v, next_up(v), next_down(v), -v});
    expect_same_text(values);
}

TEST(General6, EveryOtherKindOfDouble)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.1,
                                  1e-4,
                                  1e-5,
                                  123456.0,
                                  1234567.0,
                                  1e6,
                                  -1e6,
                                  1e100,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // Either side of every power of ten the notation or the digit count changes at.
    for (int e = -8; e <= 8; ++e) {
        const double p = std::pow(10.0, e);
        values.insert(values.end(),
                      {p, next_up(p), next_down(p), -p, p * (1 - 5e-7), p * (1 - 4e-7)});
    }

    // Random bit patterns cover every exponent and both signs; log-uniform
    // values cover the magnitudes near the rod's more densely.
    std::mt19937_64 random(95);
    for (int n = 0; n < 200000; ++n) {
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isnan(v))
            values.push_back(v);
    }
    std::uniform_real_distribution<double> exponent(-6.0, 8.0);
    for (int n = 0; n < 200000; ++n) {
        const double v = std::pow(10.0, exponent(random));
        values.insert(values.end(), {v, -v});
    }
    expect_same_text(values);
}

} // namespace
