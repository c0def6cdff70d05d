// general6.h - a double in the notation std::ostream gives it by default:
// general notation with six significant digits, as printf's "%.6g".
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Room for the longest text put_general6 writes ("-2.22507e-308").
constexpr int general6_max_chars = 16;

// Any other value, through the C library's own "%.6g". The program never
// sets a locale, so the decimal mark is '.'. (std::to_chars would serve as
// well, but not every library has it for doubles: WebAssembly's has not.)
inline char* put_general6_by_printf(char* out, double v)
{
    return out + std::snprintf(out, general6_max_chars, "%.6g", v);
}

// Writes v at out and returns the end of the text, exactly as `std::ostream`
// would write it in the classic locale. The rod's temperatures (hundreds)
// take a short exact path; every other value goes to printf's "%.6g", which
// is what the stream itself is defined to write.
inline char* put_general6(char* out, double v)
{
    const double a = std::fabs(v);
    if (!(a >= 100.0 && a < 1e6))
        return put_general6_by_printf(out, v);

    // a = m * 2^-s exactly, with a 53-bit m and 33 <= s <= 46 in this range.
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int s = 1075 - static_cast<int>(bits >> 52);

    // Decimal exponent e (10^e <= a < 10^(e+1)); the six digits are
    // a * 10^(5-e) rounded to the nearest integer, ties to even, computed from
    // m * 10^(5-e) < 2^63 so that no rounding happens on the way.
    int e = a < 1e3 ? 2 : a < 1e4 ? 3 : a < 1e5 ? 4 : 5;
    static constexpr std::uint64_t scale[] = {1000, 100, 10, 1};
    const std::uint64_t scaled = m * scale[e - 2];
    std::uint64_t digits = scaled >> s;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << s) - 1);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    if (rest > half || (rest == half && (digits & 1)))
        ++digits;
    if (digits == 1000000) { // rounded up to the next power of ten
        if (++e == 6)        // 1e+06 is written in exponent notation
            return put_general6_by_printf(out, v);
        digits = 100000;
    }

    char d[6];
    auto n = static_cast<std::uint32_t>(digits);
    for (int i = 5; i >= 0; --i, n /= 10)
        d[i] = static_cast<char>('0' + n % 10);

    // e + 1 digits before the decimal mark; trailing zeros after it, and the
    // mark itself when nothing is left, are dropped.
    int end = 6;
    while (end > e + 1 && d[end - 1] == '0')
        --end;
    if (v < 0)
        *out++ = '-';
    std::memcpy(out, d, e + 1);
    out += e + 1;
    if (end > e + 1) {
        *out++ = '.';
        std::memcpy(out, d + e + 1, end - (e + 1));
        out += end - (e + 1);
    }
    return out;
}
