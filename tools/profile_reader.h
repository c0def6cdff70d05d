// profile_reader.h - a profile file read as people's tools write it, as a
// stream: whatever its size, it holds no more than its first line and one
// value's text at a time.
//
// A file is rows of values, one row a line, the line end "\n" or "\r\n" and
// the last row with or without one. The values of a row are separated by
// runs of spaces, by tabs, by commas or by semicolons: one kind per file,
// the first of semicolon, tab and comma that its first line holds, spaces
// when it holds none of them or only commas between digits ("500,8 538,4").
// Spaces around a value are left out, and so is a separator that ends a row,
// as rodheat's own eight spaces do; a value may stand in double quotes. The
// decimal mark is '.', or ',' where commas do not separate the values (as a
// spreadsheet writes them in a language with a decimal comma). The file may
// start with a UTF-8 byte-order mark, and with a line of column names: one
// of names only, or the column numbers 0, 1, 2, ... or 1, 2, 3, ..., or the
// nodes' places 0, H, 2H, ... (pandas names the columns of a NumPy array by
// their numbers; its index column leaves the first name empty).
//
// Numbers are read by this reader's own grammar, any number of digits long.
// Up to 15 significant digits and a power of ten up to 22 are exact as
// doubles, and one division or product rounds the value right; any other
// goes to strtod in a form of the reader's own making. strtod takes the C
// locale's decimal mark, and the program never sets a locale: it is '.'.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sha256.h"

// A value as the file writes it.
struct Written {
    static constexpr std::size_t shown_chars = 40;

    double value = 0;
    int digits = 0;              // significant digits written, trailing zeros too (at most 9999)
    double last_unit = 1;        // the place of its last digit: 1 for "500", 0.01 for "500.03"
    char text[shown_chars] = {}; // as written, its first bytes
    std::size_t length = 0;
    bool shortened = false; // more than shown_chars bytes were written

    std::string shown() const { return std::string(text, length) + (shortened ? "..." : ""); }
    std::string quoted() const { return "\"" + shown() + "\""; }
};

enum class Separator { spaces, tabs, commas, semicolons };

// How a file was laid out, as far as it was read.
struct Layout {
    Separator separator = Separator::spaces;
    bool byte_order_mark = false;
    bool column_names = false;          // a first line of column names, left out
    std::uint64_t lf = 0, crlf = 0;     // the line ends of each kind
    bool last_line_without_end = false; // the last row has no line end
};

class ProfileReader {
public:
    // What the reader does after a value or a row: read on, stop reading, or
    // only count the rows that are left.
    enum class Next { read, stop, count_rows };

    explicit ProfileReader(double spacing) : node_spacing(spacing) {}

    class Sink {
    public:
        virtual ~Sink() = default;
        virtual Next value(std::uint64_t row, std::uint64_t node, const Written& w) = 0;
        virtual Next row_end(std::uint64_t row, std::uint64_t values) = 0;
    };

    // Reads in to its end, or until sink says stop: "" then, or the fault that
    // makes the file no table of numbers (the row and node it is met at named
    // by where(), as "row 3, node 5").
    std::string read(std::FILE* in, Sink& to)
    {
        sink = &to;
        std::vector<unsigned char> chunk(1 << 16);
        for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0;) {
            if (summed < sum_most) {
                sum.add(chunk.data(), n);
                summed += n;
            }
            if (counting) {
                count(chunk.data(), n);
                continue;
            }
            for (std::size_t i = 0; i < n && fault.empty() && next != Next::stop; ++i) {
                take(chunk[i]);
                if (next == Next::count_rows) {
                    counting = true;
                    count(chunk.data() + i + 1, n - i - 1);
                    break;
                }
            }
            if (!fault.empty() || next == Next::stop)
                return fault;
        }
        read_error = std::ferror(in) != 0;
        if (read_error)
            return fault;
        if (counting) {
            if (line_has_bytes)
                ++rows_seen;
            end_of_file = true;
            return fault;
        }
        if (!first_line_done)
            start_lines();
        if (fault.empty() && next == Next::read) {
            if (cr_pending)
                fail_here("ends in a carriage return without a line feed after it");
            else if (utf8_left > 0)
                fault = "the file ends inside a character, which UTF-8 text does not: this is not "
                        "a text of numbers";
            else if (line_bytes > 0) {
                layout_read.last_line_without_end = true;
                end_line();
            }
        }
        end_of_file = fault.empty() && next != Next::stop;
        return fault;
    }

    bool failed_to_read() const { return read_error; }
    bool read_to_the_end() const { return end_of_file; }
    std::uint64_t rows() const { return rows_seen; }
    const Layout& layout() const { return layout_read; }
    // The SHA-256 sum of the file, or "" for a file too long to be a profile
    // file of one run in rodheat's own digits (some 26 kB).
    std::string sha256() { return summed < sum_most ? sum.hex() : ""; }

    // "row 3, node 5", with the line of the file too where a first line of
    // column names makes the two differ.
    std::string where(std::uint64_t row) const
    {
        std::string at = "row " + std::to_string(row);
        if (layout_read.column_names)
            at += " (line " + std::to_string(row + 2) + ")";
        return at;
    }
    std::string where(std::uint64_t row, std::uint64_t node) const
    {
        return where(row) + ", node " + std::to_string(node);
    }

private:
    enum class State { start, sign, whole, point, fraction, e, e_sign, exponent, word };
    enum class Kind { empty, number, name, other };
    struct Field {
        Written w;
        Kind kind;
    };
    static constexpr std::uint64_t sum_most = 1 << 20;
    static constexpr std::size_t first_line_most = 1 << 16;
    static constexpr std::size_t held_most = 4096;

    Sink* sink = nullptr;
    Sha256 sum;
    std::uint64_t summed = 0;
    Layout layout_read;
    std::string fault;

    // The first line, held until it is whole (or long enough) to find the
    // separator in, and its fields until it is clear whether they are names.
    std::string first_line;
    std::vector<Field> held;
    std::size_t names = 0, numbers = 0, others = 0;

    std::uint64_t offset = 0;     // of the byte being read, in the file
    std::uint64_t rows_seen = 0;  // rows ended so far
    std::uint64_t line_bytes = 0; // bytes of the line so far
    std::uint64_t values_in_row = 0;
    std::uint64_t utf8_at = 0; // where the character being read starts
    double node_spacing;       // H: the first line may name the columns by the nodes' places

    // The value being read: its grammar's state, and what it has given so far.
    Written token;
    std::int64_t whole_digits = 0;    // significant digits before the mark
    std::int64_t leading_zeros = 0;   // after the mark, before the first significant digit
    std::int64_t fraction_digits = 0; // all digits after the mark
    std::int64_t exponent = 0;        // as written after the e, at most a billion
    std::size_t kept_length = 0;
    Next next = Next::read;
    State state = State::start;
    int utf8_left = 0;  // continuation bytes still to come
    char kept[40] = {}; // the first significant digits: more than a double tells apart
    unsigned char utf8_lead = 0, utf8_low = 0x80, utf8_high = 0xbf;
    char separator = ' ';
    bool counting = false, read_error = false, end_of_file = false;
    bool first_line_done = false, in_first_line = true, names_decided = false;
    bool counting_from_0 = true, counting_from_1 = true, places = true;
    bool line_has_bytes = false; // while counting rows
    bool cr_pending = false;
    bool field_started = false, space_after = false;
    bool quoted = false, closed = false; // in double quotes; and the closing one read
    bool negative = false, nonzero_seen = false, exponent_negative = false;

    void fail_here(const std::string& what)
    {
        if (fault.empty())
            fault = where(rows_seen) + " " + what;
    }
    void fail_at_byte(std::uint64_t at, unsigned char c, const std::string& what)
    {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c));
        if (fault.empty())
            fault = "byte " + std::to_string(at) + " (" + where(rows_seen) + ") is " + hex + ", "
                    + what + ": this is not a text of numbers";
    }

    void count(const unsigned char* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] == '\n') {
                ++rows_seen;
                line_has_bytes = false;
            } else {
                line_has_bytes = true;
            }
        }
    }

    void take(unsigned char c)
    {
        if (!first_line_done) {
            first_line += static_cast<char>(c);
            if (c == '\n' || first_line.size() >= first_line_most)
                start_lines();
            return;
        }
        byte(c);
    }

    // The first line is there: the byte-order mark, the separator, and then
    // its bytes read as any others.
    void start_lines()
    {
        first_line_done = true;
        std::size_t from = 0;
        if (first_line.rfind("\xEF\xBB\xBF", 0) == 0) {
            layout_read.byte_order_mark = true;
            from = 3;
        } else if (first_line.rfind("\xFF\xFE", 0) == 0 || first_line.rfind("\xFE\xFF", 0) == 0) {
            fault = std::string("the file is UTF-16 text (it starts with the bytes ")
                    + (first_line[0] == '\xFF' ? "0xFF 0xFE" : "0xFE 0xFF")
                    + "), as Windows PowerShell 5 writes with >: save it as UTF-8 or ASCII";
            return;
        }
        const std::string line = first_line.substr(from);
        if (line.find(';') != std::string::npos) {
            layout_read.separator = Separator::semicolons;
            separator = ';';
        } else if (line.find('\t') != std::string::npos) {
            layout_read.separator = Separator::tabs;
            separator = '\t';
        } else if (line.find(',') != std::string::npos && !decimal_commas_between_spaces(line)) {
            layout_read.separator = Separator::commas;
            separator = ',';
        }
        offset = from;
        for (std::size_t i = from; i < first_line.size() && fault.empty() && next == Next::read;
             ++i)
            byte(static_cast<unsigned char>(first_line[i]));
        first_line.clear();
        first_line.shrink_to_fit();
    }

    // Whether a line is values with a decimal comma between spaces, as
    // "500,8 538,4": two fields or more, each with a comma at most, and that
    // one between digits.
    static bool decimal_commas_between_spaces(const std::string& line)
    {
        std::size_t fields = 0;
        for (std::size_t at = line.find_first_not_of(" \r\n"); at != std::string::npos;
             at = line.find_first_not_of(" \r\n", at)) {
            const std::size_t end = std::min(line.find_first_of(" \r\n", at), line.size());
            const std::size_t comma = line.find(',', at);
            if (comma < end) {
                const auto digit = [](char c) { return c >= '0' && c <= '9'; };
                if (comma == at || !digit(line[comma - 1]) || !digit(line[comma + 1])
                    || line.find(',', comma + 1) < end)
                    return false;
            }
            ++fields;
            at = end;
        }
        return fields >= 2;
    }

    void byte(unsigned char c)
    {
        const std::uint64_t at = offset++;
        ++line_bytes;
        // Text in UTF-8, and no control character but the tab and the line end.
        if (cr_pending && c != '\n') {
            fail_here("has a carriage return without a line feed after it");
        } else if (utf8_left > 0) {
            if (c < utf8_low || c > utf8_high)
                return fail_at_byte(utf8_at, utf8_lead,
                                    "which does not begin a UTF-8 character "
                                    "there");
            utf8_low = 0x80;
            utf8_high = 0xbf;
            --utf8_left;
            token_char(c);
        } else if (c >= 0x80) {
            utf8_at = at;
            utf8_lead = c;
            if (c >= 0xc2 && c <= 0xdf) {
                utf8_left = 1;
            } else if (c >= 0xe0 && c <= 0xef) {
                utf8_left = 2;
                utf8_low = c == 0xe0 ? 0xa0 : 0x80;
                utf8_high = c == 0xed ? 0x9f : 0xbf;
            } else if (c >= 0xf0 && c <= 0xf4) {
                utf8_left = 3;
                utf8_low = c == 0xf0 ? 0x90 : 0x80;
                utf8_high = c == 0xf4 ? 0x8f : 0xbf;
            } else {
                return fail_at_byte(at, c, "which UTF-8 text never has");
            }
            token_char(c);
        } else if (c == '\r') {
            cr_pending = true;
        } else if (c == '\n') {
            if (cr_pending)
                ++layout_read.crlf;
            else
                ++layout_read.lf;
            cr_pending = false;
            end_line();
            line_bytes = 0;
        } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
            fail_at_byte(at, c, "a control character");
        } else if (c == static_cast<unsigned char>(separator)) {
            if (separator != ' ' || field_started)
                end_field();
        } else if (c == ' ') {
            space_after = field_started;
        } else {
            token_char(c);
        }
    }

    void token_char(unsigned char c)
    {
        if (space_after) { // a space inside a value: "500 500" where commas separate
            space_after = false;
            grow(' ');
            state = State::word;
        }
        // A value in double quotes, as CSV writers quote text (R its row
        // names): the quotes are left out, and nothing may follow them.
        if (c == '"' && !field_started) {
            field_started = quoted = true;
            grow('"');
            return;
        }
        field_started = true;
        grow(static_cast<char>(c));
        if (quoted && !closed && c == '"') {
            closed = true;
            return;
        }
        if (closed)
            state = State::word;
        const bool digit = c >= '0' && c <= '9';
        // ',' is a separator, never a mark, where commas separate the values:
        // it never gets here then.
        const bool mark = c == '.' || c == ',';
        switch (state) {
        case State::start:
            state = c == '+' || c == '-' ? State::sign
                    : digit              ? State::whole
                    : mark               ? State::point
                                         : State::word;
            negative = c == '-';
            break;
        case State::sign:
            state = digit ? State::whole : mark ? State::point : State::word;
            break;
        case State::whole:
            state = digit                  ? State::whole
                    : mark                 ? State::fraction
                    : c == 'e' || c == 'E' ? State::e
                                           : State::word;
            break;
        case State::point:
            state = digit ? State::fraction : State::word;
            break;
        case State::fraction:
            state = digit ? State::fraction : c == 'e' || c == 'E' ? State::e : State::word;
            break;
        case State::e:
            state = c == '+' || c == '-' ? State::e_sign : digit ? State::exponent : State::word;
            exponent_negative = c == '-';
            break;
        case State::e_sign:
        case State::exponent:
            state = digit ? State::exponent : State::word;
            break;
        case State::word:
            break;
        }
        if (digit && (state == State::whole || state == State::fraction))
            mantissa_digit(c);
        else if (digit && state == State::exponent && exponent < 1000000000)
            exponent = exponent * 10 + (c - '0');
        // A word longer than a name or a shown value is no number, nor a NaN
        // or an infinity, whatever follows: said at once, not at its end.
        if (state == State::word && token.shortened) {
            if (in_first_line && !names_decided)
                decide_names(Kind::other);
            bad_value();
        }
    }

    void mantissa_digit(unsigned char c)
    {
        const bool after_mark = state == State::fraction;
        if (after_mark && fraction_digits < (std::int64_t{1} << 60))
            ++fraction_digits;
        if (c != '0' || nonzero_seen) {
            nonzero_seen = true;
            if (!after_mark && whole_digits < (std::int64_t{1} << 60))
                ++whole_digits;
            if (kept_length < sizeof kept)
                kept[kept_length++] = static_cast<char>(c);
        } else if (after_mark) {
            ++leading_zeros;
        }
    }

    void grow(char c)
    {
        if (token.length < Written::shown_chars)
            token.text[token.length++] = c;
        else
            token.shortened = true;
    }

    // The value read, from the digits kept and where they stand. Up to 15
    // digits and a power of ten up to 22, both exact as doubles, one
    // division or product rounds it right; any other goes to strtod as
    // "0.DIGITSeN", in the C locale's notation.
    void finish_number()
    {
        const std::int64_t e = exponent_negative ? -exponent : exponent;
        const std::int64_t first = whole_digits > 0 ? whole_digits - 1 : -(leading_zeros + 1);
        const std::int64_t last = -fraction_digits + e;
        token.digits =
            nonzero_seen
                ? static_cast<int>(std::min<std::int64_t>(first + fraction_digits + 1, 9999))
                : 1;
        token.last_unit = power_of_ten(last);
        if (!nonzero_seen) {
            token.value = negative ? -0.0 : 0.0;
            return;
        }
        std::size_t n = kept_length;
        while (n > 1 && kept[n - 1] == '0')
            --n;
        const std::int64_t scale =
            std::max<std::int64_t>(std::min<std::int64_t>(first + 1 + e, 100000), -100000);
        const std::int64_t shift = scale - static_cast<std::int64_t>(n);
        if (n <= 15 && shift >= -22 && shift <= 22) {
            double m = 0;
            for (std::size_t i = 0; i < n; ++i)
                m = m * 10 + (kept[i] - '0');
            const double p = exact_power_of_ten(static_cast<int>(shift < 0 ? -shift : shift));
            token.value = shift < 0 ? m / p : m * p;
        } else {
            const std::string form = "0." + std::string(kept, n) + "e" + std::to_string(scale);
            token.value = std::strtod(form.c_str(), nullptr);
        }
        if (negative)
            token.value = -token.value;
    }

    static double exact_power_of_ten(int k)
    {
        static constexpr double p[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        return p[k];
    }
    static double power_of_ten(std::int64_t k)
    {
        if (k >= 0 && k <= 22)
            return exact_power_of_ten(static_cast<int>(k));
        if (k < 0 && k >= -22)
            return 1 / exact_power_of_ten(static_cast<int>(-k));
        return std::pow(10.0, static_cast<double>(
                                  std::max<std::int64_t>(std::min<std::int64_t>(k, 400), -400)));
    }

    void reset_token()
    {
        state = State::start;
        field_started = space_after = quoted = closed = false;
        negative = nonzero_seen = exponent_negative = false;
        whole_digits = leading_zeros = fraction_digits = exponent = 0;
        kept_length = 0;
        token.length = 0;
        token.shortened = false;
    }

    bool is_number() const
    {
        return state == State::whole || state == State::fraction || state == State::exponent;
    }

    // "nan", "inf", "infinity", "-nan(ind)", "1.#INF": what C libraries write
    // for values that are no temperature; "" for any other text.
    std::string special() const
    {
        std::string t;
        for (std::size_t i = 0; i < token.length; ++i) {
            const char c = token.text[i];
            t += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (!t.empty() && (t[0] == '+' || t[0] == '-'))
            t.erase(0, 1);
        if (token.shortened)
            return "";
        if (t.rfind("nan", 0) == 0 || t.rfind("1.#ind", 0) == 0 || t.rfind("1.#qnan", 0) == 0
            || t.rfind("1.#snan", 0) == 0)
            return "not a number";
        if (t == "inf" || t == "infinity" || t.rfind("1.#inf", 0) == 0)
            return "infinite";
        return "";
    }

    // The fault of a field that is no number to check.
    void bad_value()
    {
        const std::string kind = special();
        if (!field_started)
            fail_value(" is empty");
        else if (is_number())
            fail_value(" is " + token.quoted() + ", beyond the range of a double");
        else if (!kind.empty())
            fail_value(" is " + token.quoted() + ", " + kind);
        else
            fail_value(": " + token.quoted() + " is not a number");
    }

    void fail_value(const std::string& what)
    {
        if (fault.empty())
            fault = where(rows_seen, values_in_row) + what;
    }

    // The field read, as a value, or held while the first line may be names.
    void end_field()
    {
        if (quoted && !closed)
            state = State::word;
        const bool number = field_started && is_number();
        if (number)
            finish_number();
        const bool fits = number && !std::isinf(token.value);
        if (in_first_line && !names_decided) {
            const Kind kind = !field_started                 ? Kind::empty
                              : fits                         ? Kind::number
                              : !number && special().empty() ? Kind::name
                                                             : Kind::other;
            held.push_back({token, kind});
            decide_names(kind);
        } else if (fits) {
            give(token);
        } else {
            bad_value();
        }
        reset_token();
    }

    void give(const Written& w)
    {
        if (fault.empty() && next == Next::read)
            next = sink->value(rows_seen, values_in_row, w);
        ++values_in_row;
    }

    void end_line()
    {
        if (field_started)
            end_field();
        else
            reset_token();
        if (in_first_line && !names_decided)
            decide_names(Kind::empty, true);
        if (!(in_first_line && layout_read.column_names)) {
            if (fault.empty() && next == Next::read)
                next = sink->row_end(rows_seen, values_in_row);
            ++rows_seen;
        }
        in_first_line = false;
        values_in_row = 0;
    }

    // Whether the first line is a line of column names: names alone, or
    // numbers counting the columns from 0 or 1, or the nodes' places; an
    // empty first name, as an index column leaves it, is one of them. Decided
    // at the first field that says no, or at the line's end.
    void decide_names(Kind kind, bool line_ended = false)
    {
        if (!line_ended) {
            const bool leading_empty = kind == Kind::empty && held.size() == 1;
            if (kind == Kind::name)
                ++names;
            else if (kind == Kind::number) {
                const double v = held.back().w.value;
                const auto k = static_cast<double>(numbers);
                counting_from_0 = counting_from_0 && v == k;
                counting_from_1 = counting_from_1 && v == k + 1;
                places = places && v == node_spacing * k;
                ++numbers;
            } else if (!leading_empty)
                ++others;
        }
        const bool sequence = counting_from_0 || counting_from_1 || places;
        const bool row = others > 0 || (names > 0 && numbers > 0) || (numbers > 0 && !sequence)
                         || held.size() > held_most;
        if (!row && !line_ended)
            return;
        names_decided = true;
        if (!row && (names > 0 || numbers >= 2)) {
            layout_read.column_names = true;
            held.clear();
            return;
        }
        // The first line is a row: its fields go on as values.
        std::vector<Field> fields;
        fields.swap(held);
        for (const Field& f : fields) {
            if (!fault.empty() || next != Next::read)
                break;
            if (f.kind == Kind::number) {
                give(f.w);
                continue;
            }
            token = f.w;
            field_started = f.kind != Kind::empty;
            state = f.kind == Kind::other && f.w.length > 0 && special().empty() ? State::whole
                                                                                 : State::word;
            bad_value();
        }
    }
};
