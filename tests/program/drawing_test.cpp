// The drawing scripts, run by gnuplot on a run's profile file: what they
// promise of their pictures, and the files they must refuse. The pictures'
// bytes are the fonts' and gnuplot's, not the scripts': they are only ever
// compared with pictures drawn here of other files, never with kept ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "files.h"
#include "process.h"

namespace {

const std::string plot = RODHEAT_TOOLS_DIR "/plot.gp";
const std::string animate = RODHEAT_TOOLS_DIR "/animate.gp";

Outcome gnuplot(const Command& args, const ScratchDir& dir)
{
    Command argv = {RODHEAT_GNUPLOT};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, dir.path());
}

// The script draws the profile file into the picture, in the folder dir.
Outcome draw(const std::string& script, const ScratchDir& dir, const char* profile = "Zapis.txt",
             const char* picture = "picture")
{
    return gnuplot({"-c", script, profile, picture}, dir);
}

// The names in a folder.
std::set<std::string> names_in(const ScratchDir& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// The last line of a text, with its line end.
std::string last_line(const std::string& text)
{
    const std::size_t before =
        text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
    return before == std::string::npos ? text : text.substr(before + 1);
}

unsigned char byte_at(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes.at(at));
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4; ++i)
        v = v << 8 | byte_at(bytes, i);
    return v;
}

unsigned little_endian16(const std::string& bytes, std::size_t at)
{
    return byte_at(bytes, at) | byte_at(bytes, at + 1) << 8;
}

// A zlib stream inflated (RFC 1950 and 1951): the pixels of a PNG.
class Inflate {
    const std::string& in;
    std::size_t at = 2; // past the zlib header
    unsigned held = 0, bits = 0;
    std::string out;

    struct Code {
        std::vector<int> count = std::vector<int>(16), symbol;
    };

    unsigned take(int n)
    {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) {
            if (held == 0) {
                bits = byte_at(in, at++);
                held = 8;
            }
            v |= (bits & 1u) << i;
            bits >>= 1;
            --held;
        }
        return v;
    }

    static Code code(const std::vector<int>& lengths)
    {
        Code c;
        for (int length : lengths)
            ++c.count[length];
        c.count[0] = 0;
        std::vector<int> next(16);
        for (int length = 1; length < 16; ++length)
            next[length] = next[length - 1] + c.count[length - 1];
        c.symbol.resize(lengths.size());
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] != 0)
                c.symbol[next[lengths[s]]++] = static_cast<int>(s);
        return c;
    }

    int decode(const Code& c)
    {
        int value = 0, first = 0, index = 0;
        for (int length = 1; length < 16; ++length) {
            value |= static_cast<int>(take(1));
            if (value - c.count[length] < first)
                return c.symbol[index + value - first];
            index += c.count[length];
            first = (first + c.count[length]) << 1;
            value <<= 1;
        }
        throw std::runtime_error("not a Huffman code");
    }

    void codes(const Code& literals, const Code& distances)
    {
        static const int length_base[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                          15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                          67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int length_extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const int distance_base[] = {
            1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const int distance_extra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (int s; (s = decode(literals)) != 256;) {
            if (s < 256) {
                out += static_cast<char>(s);
                continue;
            }
            s -= 257;
            const std::size_t length = length_base[s] + take(length_extra[s]);
            const int d = decode(distances);
            const std::size_t distance = distance_base[d] + take(distance_extra[d]);
            for (std::size_t i = 0; i < length; ++i)
                out += out.at(out.size() - distance);
        }
    }

public:
    explicit Inflate(const std::string& zlib) : in(zlib) {}

    std::string operator()()
    {
        for (bool last = false; !last;) {
            last = take(1) == 1;
            const unsigned type = take(2);
            if (type == 0) { // stored, from the next whole byte
                held = 0;
                const unsigned length = little_endian16(in, at);
                out += in.substr(at + 4, length);
                at += 4 + length;
            } else if (type == 1) { // the fixed codes
                std::vector<int> lengths(288, 8);
                std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
                std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
                codes(code(lengths), code(std::vector<int>(30, 5)));
            } else if (type == 2) { // codes of its own, themselves coded
                const unsigned literals = take(5) + 257, distances = take(5) + 1;
                const unsigned code_lengths = take(4) + 4;
                static const int order[] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                            11, 4,  12, 3, 13, 2, 14, 1, 15};
                std::vector<int> of_lengths(19);
                for (unsigned i = 0; i < code_lengths; ++i)
                    of_lengths[order[i]] = static_cast<int>(take(3));
                const Code length_code = code(of_lengths);
                std::vector<int> lengths;
                while (lengths.size() < literals + distances) {
                    const int s = decode(length_code);
                    if (s < 16)
                        lengths.push_back(s);
                    else if (s == 16)
                        lengths.insert(lengths.end(), take(2) + 3, lengths.at(lengths.size() - 1));
                    else
                        lengths.insert(lengths.end(), s == 17 ? take(3) + 3 : take(7) + 11, 0);
                }
                const auto split = lengths.begin() + literals;
                codes(code(std::vector<int>(lengths.begin(), split)),
                      code(std::vector<int>(split, lengths.end())));
            } else {
                throw std::runtime_error("not a deflate block");
            }
        }
        return out;
    }
};

// A PNG's header, and its pixels read row by row: RGB(A) bytes, a palette's
// entries looked up.
struct Png {
    std::uint32_t width = 0, height = 0; // 0 x 0 for a file that is not a PNG
    int colour_type = -1;                // 2 RGB, 3 a palette's, 6 RGBA, ...
    std::vector<std::string> rows;
};

Png read_png(const std::string& png)
{
    Png p;
    if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0
        || png.compare(12, 4, "IHDR") != 0)
        return p;
    p.width = big_endian(png, 16);
    p.height = big_endian(png, 20);
    p.colour_type = byte_at(png, 25);
    const int depth = byte_at(png, 24), interlaced = byte_at(png, 28);
    const std::size_t channels = p.colour_type == 2 ? 3 : p.colour_type == 6 ? 4 : 1;
    std::string palette, zlib;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = big_endian(png, at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "PLTE")
            palette = png.substr(at + 8, length);
        else if (type == "IDAT")
            zlib += png.substr(at + 8, length);
        at += 12 + length;
    }
    if (depth != 8 || interlaced != 0
        || (p.colour_type != 2 && p.colour_type != 3 && p.colour_type != 6))
        throw std::runtime_error("a PNG of a kind that gnuplot does not draw");

    // Each row is filtered against the one above it, byte by byte.
    const std::string data = Inflate(zlib)();
    const std::size_t stride = p.width * channels;
    std::string above(stride, '\0');
    for (std::size_t y = 0; y < p.height; ++y) {
        const std::size_t start = y * (stride + 1);
        const int filter = byte_at(data, start);
        std::string row = data.substr(start + 1, stride);
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= channels ? byte_at(row, i - channels) : 0, b = byte_at(above, i),
                      c = i >= channels ? byte_at(above, i - channels) : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predicted[] = {0, a, b, (a + b) / 2,
                                     pa <= pb && pa <= pc ? a
                                     : pb <= pc           ? b
                                                          : c};
            row[i] = static_cast<char>(byte_at(row, i) + predicted[filter]);
        }
        above = row;
        if (p.colour_type == 3) {
            std::string rgb;
            for (char index : row)
                rgb += palette.substr(3 * static_cast<unsigned char>(index), 3);
            row = rgb;
        }
        p.rows.push_back(row);
    }
    return p;
}

// The right half of a picture, where plot.gp draws the profiles.
std::string right_half(const Png& png)
{
    std::string half;
    for (const auto& row : png.rows)
        half += row.substr(row.size() / 2);
    return half;
}

// What a GIF holds: its logical screen, how often it loops, and its frames,
// each with its delay and its image's bytes (descriptor, colours and data).
struct Gif {
    bool read = false; // false: not a GIF
    unsigned width = 0, height = 0;
    int loops = -1; // -1: no loop extension
    struct Frame {
        unsigned width, height, delay; // the delay in hundredths of a second
        std::string image;
    };
    std::vector<Frame> frames;
};

Gif read_gif(const std::string& gif)
{
    Gif g;
    if (gif.compare(0, 6, "GIF89a") != 0 || gif.size() < 13)
        return g;
    auto colour_table = [&](std::size_t packed) {
        return (byte_at(gif, packed) & 0x80) != 0 ? 3u << ((byte_at(gif, packed) & 7) + 1) : 0u;
    };
    auto sub_blocks = [&](std::size_t& at) { // their data; at is left past them
        std::string data;
        for (; byte_at(gif, at) != 0; at += byte_at(gif, at) + 1u)
            data += gif.substr(at + 1, byte_at(gif, at));
        ++at;
        return data;
    };
    g.width = little_endian16(gif, 6);
    g.height = little_endian16(gif, 8);
    unsigned delay = 0;
    try {
        for (std::size_t at = 13 + colour_table(10); byte_at(gif, at) != 0x3b;) { // the trailer
            const std::size_t start = at;
            if (byte_at(gif, at) == 0x21) { // an extension: its label, then its data
                const int label = byte_at(gif, at + 1);
                at += 2;
                const std::string data = sub_blocks(at);
                if (label == 0xf9) // a frame's graphic control
                    delay = little_endian16(data, 1);
                else if (label == 0xff && data.compare(0, 11, "NETSCAPE2.0") == 0)
                    g.loops = static_cast<int>(little_endian16(data, 12));
            } else if (byte_at(gif, at) == 0x2c) { // an image: a frame
                at += 10 + colour_table(at + 9) + 1;
                sub_blocks(at);
                g.frames.push_back({little_endian16(gif, start + 5),
                                    little_endian16(gif, start + 7), delay,
                                    gif.substr(start, at - start)});
                delay = 0;
            } else {
                return g;
            }
        }
    } catch (const std::out_of_range&) {
        return g;
    }
    g.read = true;
    return g;
}

// The approved rows with row r's nodes first to last written as text.
std::string with_values(std::size_t r, int first, int last, const std::string& text)
{
    return approved_with([&](auto& rows) {
        std::istringstream values(rows.at(r));
        std::string changed, value;
        for (int node = 0; values >> value; ++node)
            changed += (node >= first && node <= last ? text : value) + "        ";
        rows.at(r) = changed;
    });
}

// The approved rows with row r's middle nodes at 750: a profile of its own,
// between the ends' temperatures.
std::string with_row_changed(std::size_t r) { return with_values(r, 5, 14, "750"); }

Png plot_of(const std::string& profile)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", profile);
    const Outcome run = draw(plot, dir, "Zapis.txt", "rod.png");
    EXPECT_EQ(run.status, 0) << run.err;
    return read_png(read_file(dir / "rod.png"));
}

Gif animation_of(const std::string& profile)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", profile);
    const Outcome run = draw(animate, dir, "Zapis.txt", "rod.gif");
    EXPECT_EQ(run.status, 0) << run.err;
    return read_gif(read_file(dir / "rod.gif"));
}

TEST(Drawing, APictureAndAFramePerRowFromEitherLineEnd)
{
    const std::size_t rows = lines_of(approved_profile()).size();
    // The Windows zip holds plot.gp alone beside the program, with Windows'
    // line ends: so it is run with the Windows program's file.
    for (const auto& [name, text, script] :
         {std::tuple<const char*, std::string, std::string>{"Linux", approved_profile(), plot},
          {"Windows", with_crlf(approved_profile()), "plot.gp"}}) {
        ScratchDir dir;
        write_file(dir / "Zapis.txt", text);
        std::set<std::string> made = {"Zapis.txt", "rod.png", "rod.gif"};
        if (script == "plot.gp") {
            write_file(dir / "plot.gp", with_crlf(read_file(plot)));
            made.insert("plot.gp");
        }

        const Outcome png = draw(script, dir, "Zapis.txt", "rod.png");
        EXPECT_EQ(png.status, 0) << name << ": " << png.err;
        const Png picture = read_png(read_file(dir / "rod.png"));
        EXPECT_GE(picture.width, 1200u) << name;
        EXPECT_GE(picture.height, 700u) << name;

        const Outcome gif = draw(animate, dir, "Zapis.txt", "rod.gif");
        EXPECT_EQ(gif.status, 0) << name << ": " << gif.err;
        const Gif animation = read_gif(read_file(dir / "rod.gif"));
        ASSERT_TRUE(animation.read) << name;
        EXPECT_EQ(animation.width, 800u) << name;
        EXPECT_EQ(animation.height, 450u) << name;
        EXPECT_EQ(animation.loops, 0) << name << ": loops for ever";
        ASSERT_EQ(animation.frames.size(), rows) << name;
        for (std::size_t r = 0; r < rows; ++r) {
            const auto& frame = animation.frames[r];
            EXPECT_EQ(frame.width, 800u) << name << ", frame " << r;
            EXPECT_EQ(frame.height, 450u) << name << ", frame " << r;
            EXPECT_EQ(frame.delay, r + 1 < rows ? 5u : 200u) << name << ", frame " << r;
        }
        EXPECT_EQ(names_in(dir), made) << name << ": the pictures and nothing else";
    }
}

// plot.gp draws with pngcairo where gnuplot has it, else with png and a
// palette: each gives PNGs of its own colour type, as a picture of its own
// here shows.
TEST(Drawing, ThePictureIsPngcairosWhereGnuplotHasIt)
{
    ScratchDir dir;
    std::istringstream terminals(gnuplot({"-e", "print GPVAL_TERMINALS"}, dir).err);
    const std::set<std::string> has{std::istream_iterator<std::string>(terminals), {}};
    auto colour_type_of = [&](const std::string& terminal) {
        gnuplot({"-e", "set terminal " + terminal + " size 64, 64; set output 'by.png'; plot x"},
                dir);
        return read_png(read_file(dir / "by.png")).colour_type;
    };
    ASSERT_TRUE(has.count("pngcairo") + has.count("png") > 0) << "gnuplot draws no PNG here";
    const char* chosen = has.count("pngcairo") > 0 ? "pngcairo" : "png notruecolor";
    const int expected = colour_type_of(chosen);
    if (has.count("pngcairo") > 0 && has.count("png") > 0) {
        ASSERT_NE(colour_type_of("png notruecolor"), expected)
            << "the terminals cannot be told apart";
    }

    write_file(dir / "Zapis.txt", approved_profile());
    const Outcome run = draw(plot, dir, "Zapis.txt", "rod.png");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_png(read_file(dir / "rod.png")).colour_type, expected)
        << "drawn with " << chosen;
}

// Right, the profiles at steps 0 1 5 10 25 50 100: a row changed changes
// them just when it is one of those steps' rows, the last among them.
TEST(Drawing, TheProfilesAreTheRowsOfTheirSteps)
{
    const std::string steady = right_half(plot_of(approved_profile()));
    ASSERT_FALSE(steady.empty());
    const std::set<std::size_t> drawn = {0, 1, 5, 10, 25, 50, 100};
    for (std::size_t r : {0, 1, 2, 4, 5, 6, 9, 10, 11, 24, 25, 26, 49, 50, 51, 99, 100}) {
        const bool changed = right_half(plot_of(with_row_changed(r))) != steady;
        EXPECT_EQ(changed, drawn.count(r) > 0) << "row " << r;
    }
}

// Each frame is its row, over the row of step 0: a row changed changes its
// own frame alone, the first row every frame, and frames of a rod that
// never warms are all its first.
TEST(Drawing, EachFrameIsItsRow)
{
    const Gif run = animation_of(approved_profile());
    const std::size_t rows = run.frames.size();
    ASSERT_EQ(rows, lines_of(approved_profile()).size());
    auto frames_changed = [&](const std::string& profile) {
        const Gif other = animation_of(profile);
        std::set<std::size_t> changed;
        for (std::size_t r = 0; r < rows && r < other.frames.size(); ++r)
            if (other.frames[r].image != run.frames[r].image)
                changed.insert(r);
        EXPECT_EQ(other.frames.size(), rows);
        return changed;
    };
    std::set<std::size_t> all, all_but_the_first;
    for (std::size_t r = 0; r < rows; ++r) {
        all.insert(r);
        if (r > 0)
            all_but_the_first.insert(r);
    }
    EXPECT_EQ(frames_changed(with_row_changed(rows - 1)), std::set<std::size_t>{rows - 1});
    EXPECT_EQ(frames_changed(with_row_changed(50)), std::set<std::size_t>{50});
    EXPECT_EQ(frames_changed(with_row_changed(0)), all);
    EXPECT_EQ(frames_changed(approved_with([](auto& r) { r.assign(r.size(), r[0]); })),
              all_but_the_first);
}

// An editor may leave blank lines after the last row, or take its line end
// away: the rows are the same, and so are the pictures.
TEST(Drawing, TheEndOfTheLastRowIsNoFault)
{
    const std::string profile = approved_profile();
    const Png png = plot_of(profile);
    const Gif gif = animation_of(profile);
    for (const auto& [what, text] :
         {std::pair<const char*, std::string>{"blank lines after it", profile + "\n  \n"},
          {"no line end", profile.substr(0, profile.size() - 1)}}) {
        EXPECT_EQ(plot_of(text).rows, png.rows) << what;
        const Gif other = animation_of(text);
        ASSERT_EQ(other.frames.size(), gif.frames.size()) << what;
        for (std::size_t r = 0; r < gif.frames.size(); ++r)
            EXPECT_EQ(other.frames[r].image, gif.frames[r].image) << what << ", frame " << r;
    }
}

TEST(Drawing, BothScriptsRefuseWhatIsNotAProfileAndDrawNothing)
{
    struct Case {
        const char* what;
        const char* text; // nullptr: no file
        std::string reason;
    };
    const std::string no_rows = "no rows: the file is missing, unreadable or empty";
    const std::string comma = with_values(2, 17, 17, "500,8");
    const std::string e3 = with_values(7, 19, 19, "1e3"); // 1000, in the last column
    const std::string point_zero = with_values(5, 4, 4, "500.0");
    const std::string infinite = with_values(5, 4, 4, "inf");
    const std::string short_last =
        approved_with([](auto& rows) { rows.back() = "500        1000        "; });
    const std::string long_row = approved_with([](auto& rows) { rows[7] += "1000        "; });
    const std::string blank = approved_with([](auto& rows) { rows.insert(rows.begin() + 50, ""); });
    // Two blank lines are another data set to gnuplot, not another block.
    const std::string blanks = approved_with([](auto& rows) {
        rows.insert(rows.begin() + 50, {"", "\r"});
    });
    const std::string comment =
        approved_with([](auto& rows) { rows.insert(rows.begin() + 3, "# x T"); });
    const std::string header =
        approved_with([](auto& rows) { rows.insert(rows.begin(), "# x T"); });
    const std::string one_row = first_rows(1);
    const std::vector<Case> cases = {
        {"no file", nullptr, no_rows},
        {"an empty file", "", no_rows},
        {"blank lines alone", "\n  \n", no_rows},
        {"words", "no numbers here\nnor any here\n",
         "line 1, value 1, \"no\", is not a number as rodheat writes them"},
        {"a decimal comma", comma.c_str(),
         "line 3, value 18, \"500,8\", is not a number as rodheat writes them"},
        {"1000 written 1e3, in the last column", e3.c_str(),
         "line 8, value 20, \"1e3\", is not a number as rodheat writes them"},
        {"500 written 500.0", point_zero.c_str(),
         "line 6, value 5, \"500.0\", is not a number as rodheat writes them"},
        {"an infinite value", infinite.c_str(),
         "line 6, value 5, \"inf\", is not a number as rodheat writes them"},
        {"a short last row", short_last.c_str(),
         "line 101 holds 2 values where line 1 holds 20: rows of different lengths"},
        {"a long row", long_row.c_str(),
         "line 8 holds 21 values where line 1 holds 20: rows of different lengths"},
        {"a blank line between rows", blank.c_str(), "a blank line among the rows, at line 51"},
        {"two blank lines between rows", blanks.c_str(), "a blank line among the rows, at line 51"},
        {"a comment between rows", comment.c_str(),
         "line 4 is a comment: a profile file holds numbers alone"},
        {"a comment above the rows", header.c_str(),
         "line 1 is a comment: a profile file holds numbers alone"},
        {"one row alone", one_row.c_str(),
         "one row alone: a profile file holds a row per time step, two at least"},
        {"a value a row", "500\n1000\n",
         "line 1 holds one value: a row holds a value per node, two at least"},
    };
    for (const auto& c : cases)
        for (const char* script : {"plot.gp", "animate.gp"}) {
            ScratchDir dir;
            if (c.text != nullptr)
                write_file(dir / "Zapis.txt", c.text);
            const std::set<std::string> before = names_in(dir);
            const Outcome run = draw(std::string(RODHEAT_TOOLS_DIR "/") + script, dir);
            const std::string line = std::string(script) + ": Zapis.txt: " + c.reason + "\n";
            EXPECT_NE(run.status, 0) << script << ", " << c.what;
            // gnuplot itself warns of a file it finds no rows in, before it.
            EXPECT_EQ(c.reason == no_rows ? last_line(run.err) : run.err, line)
                << script << ", " << c.what << ":\n"
                << run.err;
            EXPECT_EQ(names_in(dir), before) << script << " drew " << c.what;
        }
}

TEST(Drawing, UsageWithFewerThanTwoArguments)
{
    for (const auto& [script, picture] :
         {std::pair<std::string, const char*>{plot, "rod.png"}, {animate, "rod.gif"}})
        for (const Command& args : {Command{}, Command{"Zapis.txt"}}) {
            ScratchDir dir;
            write_file(dir / "Zapis.txt", approved_profile());
            Command argv = {"-c", script};
            argv.insert(argv.end(), args.begin(), args.end());
            const Outcome run = gnuplot(argv, dir);
            EXPECT_NE(run.status, 0) << script << " with " << args.size();
            EXPECT_EQ(run.err, "usage: gnuplot -c " + script + " Zapis.txt " + picture + "\n")
                << script << " with " << args.size();
            EXPECT_EQ(names_in(dir), std::set<std::string>{"Zapis.txt"}) << script;
        }
}

// plot.gp checks a file without drawing it when asked, refusing in the name
// it is given: animate.gp checks its file so.
TEST(Drawing, PlotChecksWithoutDrawingWhenAsked)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", approved_profile());
    const Outcome good = gnuplot({"-c", plot, "Zapis.txt", "--check-only"}, dir);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.err, "");
    write_file(dir / "Zapis.txt", first_rows(1));
    const Outcome bad = gnuplot({"-c", plot, "Zapis.txt", "--check-only", "mine.gp"}, dir);
    EXPECT_NE(bad.status, 0);
    EXPECT_EQ(bad.err, "mine.gp: Zapis.txt: one row alone: a profile file holds a row per time "
                       "step, two at least\n");
    EXPECT_EQ(names_in(dir), std::set<std::string>{"Zapis.txt"});
}

} // namespace
