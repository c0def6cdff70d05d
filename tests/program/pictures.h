// pictures.h - what a PNG and a GIF hold, read from their own bytes: a PNG's
// size, colour type and pixels, a GIF's screen, loop and frames with their
// delays. The drawing tests read the scripts' pictures with these, so that
// no verdict rests on another program's way of showing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

inline unsigned char byte_at(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes.at(at));
}

inline std::uint32_t big_endian(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4; ++i)
        v = v << 8 | byte_at(bytes, i);
    return v;
}

inline unsigned little_endian16(const std::string& bytes, std::size_t at)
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

inline Png read_png(const std::string& png)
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

inline Gif read_gif(const std::string& gif)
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
