// The drawing scripts, run by gnuplot on a run's profile file: what they
// promise of their pictures, and the files they must refuse. The pictures'
// bytes are left alone: they are the fonts' and gnuplot's, not the scripts'.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files.h"
#include "process.h"

namespace {

const std::string plot = RODHEAT_TOOLS_DIR "/plot.gp";
const std::string animate = RODHEAT_TOOLS_DIR "/animate.gp";

Outcome draw(const std::string& script, const ScratchDir& dir, const char* input,
             const char* picture)
{
    return run_program({RODHEAT_GNUPLOT, "-c", script, input, picture}, dir.path());
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes.at(i));
    return v;
}

// Width and height of a PNG, from its header; 0 x 0 for any other file.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& png)
{
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0
        || png.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    return {big_endian(png, 16), big_endian(png, 20)};
}

// The frames of a GIF, counted from its blocks; -1 for a file that is not one.
int gif_frames(const std::string& gif)
{
    if (gif.compare(0, 6, "GIF89a") != 0 || gif.size() < 13)
        return -1;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(gif.at(at)); };
    auto colour_table = [&](std::size_t packed) {
        return (byte(packed) & 0x80) != 0 ? 3u << ((byte(packed) & 7) + 1) : 0u;
    };
    auto past_sub_blocks = [&](std::size_t at) {
        while (byte(at) != 0)
            at += byte(at) + 1u;
        return at + 1;
    };
    int frames = 0;
    std::size_t at = 13 + colour_table(10);
    try {
        while (byte(at) != 0x3b) {  // the trailer
            if (byte(at) == 0x21) { // an extension: its label, then its data
                at = past_sub_blocks(at + 2);
            } else if (byte(at) == 0x2c) { // an image: a frame
                ++frames;
                at = past_sub_blocks(at + 10 + colour_table(at + 9) + 1);
            } else {
                return -1;
            }
        }
    } catch (const std::out_of_range&) {
        return -1;
    }
    return frames;
}

TEST(Drawing, APictureAndAFramePerRowFromEitherLineEnd)
{
    const std::size_t rows = lines_of(approved_profile()).size();
    for (const auto& [name, text] :
         {std::pair<const char*, std::string>{"Linux", approved_profile()},
          {"Windows", with_crlf(approved_profile())}}) {
        ScratchDir dir;
        write_file(dir / "Zapis.txt", text);

        const Outcome png = draw(plot, dir, "Zapis.txt", "rod.png");
        EXPECT_EQ(png.status, 0) << name << ": " << png.err;
        const auto [width, height] = png_size(read_file(dir / "rod.png"));
        EXPECT_GE(width, 1200u) << name;
        EXPECT_GE(height, 700u) << name;

        const Outcome gif = draw(animate, dir, "Zapis.txt", "rod.gif");
        EXPECT_EQ(gif.status, 0) << name << ": " << gif.err;
        EXPECT_EQ(gif_frames(read_file(dir / "rod.gif")), static_cast<int>(rows)) << name;
        EXPECT_LE(fs::file_size(dir / "rod.gif"), 1572864u) << name << ": at most 1.5 MB";
    }
}

TEST(Drawing, BothScriptsRefuseWhatIsNotAProfileAndDrawNothing)
{
    struct Case {
        const char* what;
        const char* text; // nullptr: no file
        std::string reason;
    };
    const std::string profile = approved_profile();
    std::string bad_number = profile;
    bad_number.replace(bad_number.find("500.8"), 5, "500,8");
    const std::string blank = approved_with([](auto& rows) { rows.insert(rows.begin() + 50, ""); });
    const std::string one_row = first_rows(1);
    const std::string bad_last = approved_with([](auto& rows) {
        rows[7].replace(rows[7].rfind("1000"), 4, "1e3"); // node 19, the last column
    });
    const std::string ragged =
        approved_with([](auto& rows) { rows.back() = "500        1000        "; });
    const std::vector<Case> cases = {
        {"no file", nullptr, "Zapis.txt: cannot read the profile file"},
        {"an empty file", "", "Scan size of matrix is zero"},
        {"words", "no numbers here\nnor here\n", "Matrix does not represent a grid"},
        {"a number not as rodheat writes it", bad_number.c_str(),
         "Zapis.txt: column 18 is not 101 values as rodheat writes them"},
        {"a bad value in the last column", bad_last.c_str(),
         "Zapis.txt: column 20 is not 101 values as rodheat writes them"},
        {"a ragged last row", ragged.c_str(), "Matrix does not represent a grid"},
        {"a blank line between rows", blank.c_str(), "Zapis.txt: a blank line among the rows"},
        {"one row alone", one_row.c_str(), "Zapis.txt: not a table of layers"},
    };
    for (const auto& c : cases)
        for (const std::string& script : {plot, animate}) {
            ScratchDir dir;
            if (c.text != nullptr)
                write_file(dir / "Zapis.txt", c.text);
            const Outcome run = draw(script, dir, "Zapis.txt", "picture");
            EXPECT_NE(run.status, 0) << script << ", " << c.what;
            EXPECT_NE(run.err.find(c.reason), std::string::npos)
                << script << ", " << c.what << ":\n"
                << run.err;
            EXPECT_FALSE(fs::exists(dir / "picture")) << script << " drew " << c.what;
        }
}

} // namespace
