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
#include "pictures.h"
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

// The right half of a picture, where plot.gp draws the profiles.
std::string right_half(const Png& png)
{
    std::string half;
    for (const auto& row : png.rows)
        half += row.substr(row.size() / 2);
    return half;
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
