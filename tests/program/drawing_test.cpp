// The drawing scripts, run by gnuplot on a run's profile file: what their
// pictures show of the rod, and the files they must refuse. What a picture
// shows is read from it (its size, kind and pixels, by libpng and giflib)
// and from what gnuplot tells of each plot it drew (the scripts' report).
// The pictures' bytes are the fonts' and gnuplot's, not the scripts': they
// are only ever compared with pictures drawn here of other files, never
// with kept ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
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

// The same, with the script's report of what gnuplot drew on standard
// output; settings are more of the script's settings, as gnuplot's -e.
Outcome draw_and_report(const std::string& script, const ScratchDir& dir, const char* picture,
                        const std::string& settings = "")
{
    return gnuplot({"-e", "report = 1; " + settings, "-c", script, "Zapis.txt", picture}, dir);
}

// An axis as gnuplot drew it: from its left or lower end to the other, the
// range of the data on it, and its label.
struct Axis {
    double from = 0, to = 0, data_from = 0, data_to = 0;
    std::string label;
};

// A panel of a picture, as the script reports it: its axes, its colour
// scale from its coldest end to its hottest, its key, the temperatures of
// the steady line at the rod's ends, and where its plot
// lies in the picture: its left and right ends, its bottom and its top, in
// pixels from the picture's bottom left corner.
struct Panel {
    Axis x, y;
    double colours_from = 0, colours_to = 0;
    std::string keys;
    double steady_from = 0, steady_to = 0;
    double left = 0, right = 0, bottom = 0, top = 0;
};

// A script's report: the picture's title, its panels by their titles (the
// animation's frames share one, named ""), and each frame's label.
struct Report {
    std::string title;
    std::map<std::string, Panel> panels;
    std::vector<std::string> frames;
};

Report report_of(const std::string& said)
{
    Report report;
    std::string panel;
    for (const std::string& line : lines_of(said)) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) {
            ADD_FAILURE() << "a line of the report says nothing: " << line;
            continue;
        }
        const std::string what = line.substr(0, colon), rest = line.substr(colon + 2);
        auto axis = [&] {
            Axis a;
            std::istringstream in(rest);
            std::string comma, data;
            in >> a.from >> a.to >> comma >> data >> a.data_from >> a.data_to;
            a.label = rest.substr(rest.find(": ") + 2);
            return a;
        };
        if (what == "title")
            report.title = rest;
        else if (what == "panel")
            panel = rest;
        else if (what == "x")
            report.panels[panel].x = axis();
        else if (what == "y")
            report.panels[panel].y = axis();
        else if (what == "colours")
            std::istringstream(rest) >> report.panels[panel].colours_from
                >> report.panels[panel].colours_to;
        else if (what == "keys")
            report.panels[panel].keys = rest;
        else if (what == "steady")
            std::istringstream(rest) >> report.panels[panel].steady_from
                >> report.panels[panel].steady_to;
        else if (what == "frame")
            report.frames.push_back(rest);
        else if (what == "pixels") {
            Panel& p = report.panels[panel];
            std::istringstream in(rest);
            std::string comma;
            in >> p.left >> p.right >> comma >> p.bottom >> p.top;
        } else
            ADD_FAILURE() << "a line of the report of no kind known: " << line;
    }
    return report;
}

// A report's words and numbers, without where gnuplot placed each plot to
// the pixel, which is its own arithmetic.
std::string without_pixels(const std::string& report)
{
    std::string kept;
    for (const std::string& line : lines_of(report))
        if (line.rfind("pixels: ", 0) != 0)
            kept += line + "\n";
    return kept;
}

// A pixel's colour: red, green and blue.
using Colour = std::array<int, 3>;

Colour colour_at(const Png& png, std::size_t x, std::size_t row)
{
    const std::string& r = png.rows.at(row);
    return {static_cast<unsigned char>(r.at(4 * x)), static_cast<unsigned char>(r.at(4 * x + 1)),
            static_cast<unsigned char>(r.at(4 * x + 2))};
}

Colour colour_at(const Gif::Frame& frame, std::size_t x, std::size_t row)
{
    const std::string c = frame.at(unsigned(x), unsigned(row));
    return {static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]),
            static_cast<unsigned char>(c[2])};
}

// Where two pictures of the same size differ within a panel's plot, in the
// units of its axes: the box around the pixels whose colours differ by more
// than the edges of lines drawn smooth do (cairo's, by a level or two).
struct Box {
    bool empty = true;
    double x_from = 0, x_to = 0, y_from = 0, y_to = 0;
};

template <class Picture>
Box where_they_differ(const Picture& a, const Picture& b, std::size_t height, const Panel& panel)
{
    std::size_t left = SIZE_MAX, right = 0, low = SIZE_MAX, high = 0;
    for (std::size_t row = 0; row < height; ++row) {
        const double up = double(height - 1 - row);
        if (up < panel.bottom || up > panel.top)
            continue;
        for (std::size_t x = std::size_t(panel.left); x <= std::size_t(panel.right); ++x) {
            const Colour one = colour_at(a, x, row), other = colour_at(b, x, row);
            int most = 0;
            for (std::size_t c = 0; c < 3; ++c)
                most = std::max(most, std::abs(one[c] - other[c]));
            if (most > 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                low = std::min(low, std::size_t(up));
                high = std::max(high, std::size_t(up));
            }
        }
    }
    Box box;
    if (left == SIZE_MAX)
        return box;
    auto along = [](const Axis& axis, double from, double to, double pixel) {
        return axis.from + (pixel - from) * (axis.to - axis.from) / (to - from);
    };
    box.empty = false;
    box.x_from = along(panel.x, panel.left, panel.right, double(left));
    box.x_to = along(panel.x, panel.left, panel.right, double(right));
    box.y_from = along(panel.y, panel.bottom, panel.top, double(low));
    box.y_to = along(panel.y, panel.bottom, panel.top, double(high));
    return box;
}

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return box.empty ? out << "nothing"
                     : out << "x " << box.x_from << " to " << box.x_to << ", y " << box.y_from
                           << " to " << box.y_to;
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
        EXPECT_TRUE(picture.read) << name;
        EXPECT_EQ(picture.width, 1600u) << name;
        EXPECT_EQ(picture.height, 800u) << name;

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
            EXPECT_EQ(frame.left + frame.top, 0u) << name << ", frame " << r;
            EXPECT_EQ(frame.width, 800u) << name << ", frame " << r;
            EXPECT_EQ(frame.height, 450u) << name << ", frame " << r;
            EXPECT_EQ(frame.delay, r + 1 < rows ? 5u : 200u) << name << ", frame " << r;
        }
        EXPECT_EQ(names_in(dir), made) << name << ": the pictures and nothing else";
    }
}

// The terminals this gnuplot has.
std::set<std::string> terminals()
{
    ScratchDir dir;
    std::istringstream said(gnuplot({"-e", "print GPVAL_TERMINALS"}, dir).err);
    return {std::istream_iterator<std::string>(said), {}};
}

// README.txt's drawing command, in the folder of the Windows zip (plot.gp
// and the picture of a run, rod.png, beside the program's Zapis.txt): a
// picture of its own, the zip's left as it came.
TEST(Drawing, TheWindowsDrawingCommandKeepsTheZipsPicture)
{
    std::vector<std::string> words;
    for (const std::string& line :
         lines_of(read_file(fs::path(RODHEAT_SOURCE_DIR) / "packaging/windows/README.txt")))
        if (line.find("gnuplot -c plot.gp") != std::string::npos) {
            std::istringstream in(line);
            words.assign(std::istream_iterator<std::string>(in), {});
        }
    ASSERT_GT(words.size(), 1u) << "README.txt has no drawing command";
    ASSERT_EQ(words[0], "gnuplot");
    ScratchDir dir;
    write_file(dir / "plot.gp", with_crlf(read_file(plot)));
    write_file(dir / "Zapis.txt", with_crlf(approved_profile()));
    const std::string zips = read_file(fs::path(RODHEAT_SOURCE_DIR) / "docs/rod.png");
    write_file(dir / "rod.png", zips);
    const std::set<std::string> before = names_in(dir);

    const Outcome run = gnuplot(Command(words.begin() + 1, words.end()), dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(read_file(dir / "rod.png") == zips) << "the zip's rod.png drawn over";
    const std::set<std::string> after = names_in(dir);
    std::vector<std::string> made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(made));
    ASSERT_EQ(made.size(), 1u) << "no picture of its own";
    EXPECT_TRUE(read_png(read_file(dir.path() / made[0])).read) << made[0] << " is no PNG";
    // plot.gp, alone beside the program, speaks of no folder of the source.
    EXPECT_EQ(read_file(plot).find("tools/"), std::string::npos);
}

// plot.gp draws with pngcairo where gnuplot has it, else with png and a
// palette: each gives PNGs of its own kind, as a picture of its own here
// shows.
TEST(Drawing, ThePictureIsPngcairosWhereGnuplotHasIt)
{
    ScratchDir dir;
    const std::set<std::string> has = terminals();
    auto format_of = [&](const std::string& terminal) {
        gnuplot({"-e", "set terminal " + terminal + " size 64, 64; set output 'by.png'; plot x"},
                dir);
        return read_png(read_file(dir / "by.png")).format;
    };
    ASSERT_TRUE(has.count("pngcairo") + has.count("png") > 0) << "gnuplot draws no PNG here";
    const char* chosen = has.count("pngcairo") > 0 ? "pngcairo" : "png notruecolor";
    const unsigned expected = format_of(chosen);
    if (has.count("pngcairo") > 0 && has.count("png") > 0) {
        ASSERT_NE(format_of("png notruecolor"), expected) << "the terminals cannot be told apart";
    }

    write_file(dir / "Zapis.txt", approved_profile());
    const Outcome run = draw(plot, dir, "Zapis.txt", "rod.png");
    EXPECT_EQ(run.status, 0) << run.err;
    const Png picture = read_png(read_file(dir / "rod.png"));
    EXPECT_TRUE(picture.read);
    EXPECT_EQ(picture.format, expected) << "drawn with " << chosen;
}

// Where gnuplot has no cairo, the picture is the png terminal's, with a
// palette, of the same size and showing the same.
TEST(Drawing, WithoutCairoThePictureHasAPalette)
{
    if (terminals().count("png") == 0)
        GTEST_SKIP() << "this gnuplot has no png terminal";
    ScratchDir dir;
    write_file(dir / "Zapis.txt", approved_profile());
    const Outcome cairo = draw_and_report(plot, dir, "cairo.png");
    const Outcome without = draw_and_report(plot, dir, "rod.png", "terminals = 'png gif'");
    EXPECT_EQ(without.status, 0) << without.err;
    const Png picture = read_png(read_file(dir / "rod.png"));
    ASSERT_TRUE(picture.read);
    EXPECT_TRUE(picture.palette()) << "format " << picture.format;
    EXPECT_EQ(picture.width, 1600u);
    EXPECT_EQ(picture.height, 800u);
    EXPECT_EQ(without_pixels(without.out), without_pixels(cairo.out));
}

// What each picture shows, against the rod it is drawn from: its nodes H =
// 5 apart from x = 0 to (N - 1) H (95 for the 20 nodes of a run), a row per
// time step, and its temperatures (500 to 1000 in a run).
TEST(Drawing, ThePicturesShowTheRod)
{
    const double H = 5;
    struct Rod {
        const char* what;
        std::string profile;
        int nodes, steps;
        double coldest, hottest;
    };
    const std::vector<Rod> rods = {
        {"a run", approved_profile(), 20, 100, 500, 1000},
        {"its first 26 rows", first_rows(26), 20, 25, 500, 1000},
        {"a rod of 4 nodes, 2 steps",
         "20        40        60        80        \n"
         "20        45        62.5        80        \n"
         "20        50.5        65        80        \n",
         4, 2, 20, 80},
    };
    for (const Rod& rod : rods) {
        SCOPED_TRACE(rod.what);
        const double end = (rod.nodes - 1) * H, margin = (rod.hottest - rod.coldest) / 20;
        ScratchDir dir;
        write_file(dir / "Zapis.txt", rod.profile);

        const Outcome drawn = draw_and_report(plot, dir, "rod.png");
        EXPECT_EQ(drawn.status, 0) << drawn.err;
        EXPECT_EQ(drawn.err, "");
        const Png png = read_png(read_file(dir / "rod.png"));
        EXPECT_EQ(png.width, 1600u);
        EXPECT_EQ(png.height, 800u);
        const Report picture = report_of(drawn.out);
        EXPECT_EQ(picture.title, "Heat flowing into a rod: " + std::to_string(rod.nodes)
                                     + " nodes, " + std::to_string(rod.steps)
                                     + " explicit time steps");
        ASSERT_EQ(picture.panels.count("Temperature"), 1u) << drawn.out;
        ASSERT_EQ(picture.panels.count("Profiles"), 1u) << drawn.out;
        // Left, each value a cell H wide and a step high, centred on its node
        // and its step, filling the panel; coloured from the coldest to the
        // hottest.
        const Panel& left = picture.panels.at("Temperature");
        for (const auto& [from, to] : {std::pair<double, double>{left.x.from, left.x.to},
                                       {left.x.data_from, left.x.data_to}}) {
            EXPECT_EQ(from, -H / 2);
            EXPECT_EQ(to, end + H / 2);
        }
        for (const auto& [from, to] : {std::pair<double, double>{left.y.from, left.y.to},
                                       {left.y.data_from, left.y.data_to}}) {
            EXPECT_EQ(from, -0.5);
            EXPECT_EQ(to, rod.steps + 0.5);
        }
        EXPECT_EQ(left.colours_from, rod.coldest);
        EXPECT_EQ(left.colours_to, rod.hottest);
        // Right, the profiles over the rod from end to end, the temperature
        // rising upwards, a little room above and below.
        const Panel& right = picture.panels.at("Profiles");
        EXPECT_EQ(right.x.from, 0);
        EXPECT_EQ(right.x.to, end);
        EXPECT_EQ(right.x.data_from, 0);
        EXPECT_EQ(right.x.data_to, end);
        EXPECT_LE(right.y.from, rod.coldest);
        EXPECT_GE(right.y.from, rod.coldest - margin);
        EXPECT_GE(right.y.to, rod.hottest);
        EXPECT_LE(right.y.to, rod.hottest + margin);
        EXPECT_EQ(right.y.data_from, rod.coldest);
        EXPECT_EQ(right.y.data_to, rod.hottest);
        // The steady line, between the ends' temperatures (the coldest and
        // the hottest of a rod heated at its right end).
        EXPECT_EQ(right.steady_from, rod.coldest);
        EXPECT_EQ(right.steady_to, rod.hottest);

        const Outcome animated = draw_and_report(animate, dir, "rod.gif");
        EXPECT_EQ(animated.status, 0) << animated.err;
        const Gif gif = read_gif(read_file(dir / "rod.gif"));
        EXPECT_EQ(gif.frames.size(), rod.steps + 1u);
        const Report animation = report_of(animated.out);
        ASSERT_EQ(animation.frames.size(), rod.steps + 1u) << animated.out;
        for (int r = 0; r <= rod.steps; ++r)
            EXPECT_EQ(animation.frames[r],
                      "step " + std::to_string(r) + " of " + std::to_string(rod.steps));
        ASSERT_EQ(animation.panels.count(""), 1u) << animated.out;
        const Panel& frames = animation.panels.at("");
        EXPECT_EQ(frames.x.from, 0);
        EXPECT_EQ(frames.x.to, end);
        EXPECT_EQ(frames.x.data_from, 0);
        EXPECT_EQ(frames.x.data_to, end);
        EXPECT_EQ(frames.y.from, rod.coldest);
        EXPECT_EQ(frames.y.to, rod.hottest);
        EXPECT_EQ(frames.steady_from, rod.coldest);
        EXPECT_EQ(frames.steady_to, rod.hottest);
    }
}

// The words of the pictures (titles, axes, keys), as a run's are approved.
TEST(Drawing, TheWordsOfThePicturesAreApproved)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", approved_profile());
    for (const auto& [script, picture, name] :
         {std::tuple<std::string, const char*, const char*>{plot, "rod.png", "plot-report.txt"},
          {animate, "rod.gif", "animate-report.txt"}}) {
        const Outcome run = draw_and_report(script, dir, picture);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(differs_from_approved(name, without_pixels(run.out)), "");
    }
}

// Each value is drawn where the axes put it: nodes 5 to 14 of a row
// changed (x = 25 to 70, H = 5 apart, to 750) change the picture only
// there. Left, the row's cells of those nodes, each H wide and a step high;
// right and in the row's frame, the row's profile, between the nodes
// beside them (x = 20 and 75), up to 750.
TEST(Drawing, EachValueIsDrawnWhereTheAxesSay)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", approved_profile());
    const Outcome drawn = draw_and_report(plot, dir, "rod.png");
    const Outcome animated = draw_and_report(animate, dir, "rod.gif");
    ASSERT_EQ(drawn.status + animated.status, 0) << drawn.err << animated.err;
    const Report picture = report_of(drawn.out), animation = report_of(animated.out);
    const Png png = read_png(read_file(dir / "rod.png"));
    const Gif gif = read_gif(read_file(dir / "rod.gif"));
    ASSERT_TRUE(png.read && gif.read);

    // The box lies in the place given, and reaches its inner part: each by
    // a few pixels (the width of a line, a point's size) in the axes' units.
    auto expect_in = [](const Box& box, const Panel& panel, double x_from, double x_to,
                        double y_from, double y_to, double inner_x_from, double inner_x_to,
                        double inner_y_from, double inner_y_to) {
        const double pixels = 5,
                     x = pixels * (panel.x.to - panel.x.from) / (panel.right - panel.left),
                     y = pixels * (panel.y.to - panel.y.from) / (panel.top - panel.bottom);
        ASSERT_FALSE(box.empty);
        EXPECT_TRUE(box.x_from >= x_from - x && box.x_to <= x_to + x && box.y_from >= y_from - y
                    && box.y_to <= y_to + y)
            << box << ", beyond x " << x_from << " to " << x_to << ", y " << y_from << " to "
            << y_to;
        EXPECT_TRUE(box.x_from <= inner_x_from + x && box.x_to >= inner_x_to - x
                    && box.y_from <= inner_y_from + y && box.y_to >= inner_y_to - y)
            << box << ", short of x " << inner_x_from << " to " << inner_x_to << ", y "
            << inner_y_from << " to " << inner_y_to;
    };
    for (std::size_t r : {0, 37, 100}) {
        SCOPED_TRACE("row " + std::to_string(r));
        ScratchDir other;
        write_file(other / "Zapis.txt", with_row_changed(r));
        ASSERT_EQ(draw(plot, other, "Zapis.txt", "rod.png").status, 0);
        ASSERT_EQ(draw(animate, other, "Zapis.txt", "rod.gif").status, 0);
        const Png changed_png = read_png(read_file(other / "rod.png"));
        const Gif changed_gif = read_gif(read_file(other / "rod.gif"));
        ASSERT_EQ(changed_gif.frames.size(), gif.frames.size());
        const double step = double(r);

        const Panel& left = picture.panels.at("Temperature");
        expect_in(where_they_differ(png, changed_png, png.height, left), left, 22.5, 72.5,
                  step - 0.5, step + 0.5, 22.5, 72.5, step - 0.5, step + 0.5);
        if (r == 0 || r == 100) {
            const Panel& right = picture.panels.at("Profiles");
            expect_in(where_they_differ(png, changed_png, png.height, right), right, 20, 75, 500,
                      750, 25, 70, 750, 750);
        }
        const Panel& frames = animation.panels.at("");
        expect_in(where_they_differ(gif.frames.at(r), changed_gif.frames.at(r), gif.height, frames),
                  frames, 20, 75, 500, 750, 25, 70, 750, 750);
    }
}

// The steady line runs straight from the cold end's temperature at x = 0
// to the hot end's at x = 95, drawn dashed: at x = 0.5, 1.5, ... 94.5 (off
// the grid's lines), the pixels within two of it are dark at a quarter of
// those places at least, on the profiles' panel and in the first frame,
// where the rod's own line still lies along its cold end.
TEST(Drawing, TheSteadyLineRunsBetweenTheEnds)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", approved_profile());
    const Outcome drawn = draw_and_report(plot, dir, "rod.png");
    const Outcome animated = draw_and_report(animate, dir, "rod.gif");
    const Report picture = report_of(drawn.out), animation = report_of(animated.out);
    const Png png = read_png(read_file(dir / "rod.png"));
    const Gif gif = read_gif(read_file(dir / "rod.gif"));
    ASSERT_TRUE(png.read && gif.read && !gif.frames.empty());
    ASSERT_EQ(picture.panels.count("Profiles") + animation.panels.count(""), 2u);
    auto dark_along_the_line = [](const auto& image, std::size_t height, const Panel& panel) {
        int dark = 0, places = 0;
        for (double x = 0.5; x < 95; x += 1, ++places) {
            const double y = 500 + 500 * x / 95;
            const double column =
                panel.left
                + (x - panel.x.from) / (panel.x.to - panel.x.from) * (panel.right - panel.left);
            const double up =
                panel.bottom
                + (y - panel.y.from) / (panel.y.to - panel.y.from) * (panel.top - panel.bottom);
            bool found = false;
            for (int dy = -2; dy <= 2; ++dy) {
                const Colour c = colour_at(image, std::size_t(column + 0.5),
                                           std::size_t(double(height - 1) - up + 0.5) + dy);
                found = found || std::max({c[0], c[1], c[2]}) < 100;
            }
            dark += found;
        }
        return double(dark) / places;
    };
    EXPECT_GE(dark_along_the_line(png, png.height, picture.panels.at("Profiles")), 0.25);
    EXPECT_GE(dark_along_the_line(gif.frames[0], gif.height, animation.panels.at("")), 0.25);
}

// Each picture's title stands above its plots, in the middle: in the
// picture's top twentieth (above the panels' own titles), or above the
// animation's plot, between a fifth of the width either side of the middle.
// And each panel's title stands above the middle of its plot, below that
// twentieth and above the tics, which stand out of the plot by a fiftieth.
TEST(Drawing, TheTitlesStandAboveThePlots)
{
    ScratchDir dir;
    write_file(dir / "Zapis.txt", approved_profile());
    const Outcome drawn = draw_and_report(plot, dir, "rod.png");
    const Outcome animated = draw_and_report(animate, dir, "rod.gif");
    const Report picture = report_of(drawn.out), animation = report_of(animated.out);
    const Png png = read_png(read_file(dir / "rod.png"));
    const Gif gif = read_gif(read_file(dir / "rod.gif"));
    ASSERT_TRUE(png.read && gif.read && animation.panels.count("") == 1);
    // The pixels unlike the top left corner's, in the rows given, between
    // the columns given.
    auto ink = [](const auto& picture, std::size_t from_row, std::size_t to_row, double from,
                  double to) {
        const Colour background = colour_at(picture, 0, 0);
        std::size_t count = 0;
        for (std::size_t row = from_row; row < to_row; ++row)
            for (std::size_t x = std::size_t(from); x < std::size_t(to); ++x)
                count += colour_at(picture, x, row) != background;
        return count;
    };
    const double middle = png.width / 2.0, fifth = png.width / 5.0;
    EXPECT_GT(ink(png, 0, png.height / 20, middle - fifth / 2, middle + fifth / 2), 0u)
        << "no title";
    for (const char* name : {"Temperature", "Profiles"}) {
        ASSERT_EQ(picture.panels.count(name), 1u) << drawn.out;
        const Panel& panel = picture.panels.at(name);
        const double centre = (panel.left + panel.right) / 2,
                     tenth = (panel.right - panel.left) / 10;
        EXPECT_GT(ink(png, png.height / 20,
                      png.height - 1 - std::size_t(panel.top) - png.height / 50, centre - tenth,
                      centre + tenth),
                  0u)
            << "no title above " << name;
    }
    const std::size_t plot_top = gif.height - 1 - std::size_t(animation.panels.at("").top);
    for (std::size_t r = 0; r < gif.frames.size(); r += 50)
        EXPECT_GT(ink(gif.frames[r], 0, plot_top, gif.width * 2 / 5.0, gif.width * 3 / 5.0), 0u)
            << "frame " << r << ": no title";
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
// never warms are its first but for their steps' labels.
TEST(Drawing, EachFrameIsItsRow)
{
    const Gif run = animation_of(approved_profile());
    const std::size_t rows = run.frames.size();
    ASSERT_EQ(rows, lines_of(approved_profile()).size());
    auto frames_changed = [&](const std::string& profile) {
        const Gif other = animation_of(profile);
        std::set<std::size_t> changed;
        for (std::size_t r = 0; r < rows && r < other.frames.size(); ++r)
            if (other.frames[r] != run.frames[r])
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
    const std::string cold = approved_with([](auto& r) { r.assign(r.size(), r[0]); });
    EXPECT_EQ(frames_changed(cold), all_but_the_first);
    const Gif still = animation_of(cold);
    for (std::size_t r = 1; r < still.frames.size(); ++r)
        EXPECT_TRUE(still.frames[r] != still.frames[r - 1])
            << "frame " << r << ": no label of its own";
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
            EXPECT_TRUE(other.frames[r] == gif.frames[r]) << what << ", frame " << r;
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
    // "%g" writes 1e308 so, but it is no temperature.
    const std::string huge = with_values(5, 4, 4, "1e+308");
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
        {"the largest power of ten a double holds", huge.c_str(),
         "line 6, value 5, \"1e+308\", is not a number as rodheat writes them"},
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
        {"one value throughout", "500        500        \n500        500        \n",
         "every value is 500: no temperatures to tell apart"},
    };
    for (const auto& c : cases)
        for (const char* script : {"plot.gp", "animate.gp"}) {
            ScratchDir dir;
            if (c.text != nullptr)
                write_file(dir / "Zapis.txt", c.text);
            const std::set<std::string> before = names_in(dir);
            const Outcome run = draw(std::string(RODHEAT_TOOLS_DIR "/") + script, dir);
            const std::string line = std::string(script) + ": Zapis.txt: " + c.reason + "\n";
            EXPECT_EQ(run.status, 1) << script << ", " << c.what;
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
            EXPECT_EQ(run.status, 1) << script << " with " << args.size();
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
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "mine.gp: Zapis.txt: one row alone: a profile file holds a row per time "
                       "step, two at least\n");
    // Given to a drawing, the name is not taken.
    const Outcome drawing = gnuplot({"-c", plot, "Zapis.txt", "rod.png", "mine.gp"}, dir);
    EXPECT_EQ(drawing.err, "plot.gp: Zapis.txt: one row alone: a profile file holds a row per "
                           "time step, two at least\n");
    EXPECT_EQ(names_in(dir), std::set<std::string>{"Zapis.txt"});
}

// A refusal names the script as it was called, folder aside, with either
// separator: "/", or Windows' "\\" (on Linux a character of the file's own
// name, which gnuplot opens as it is).
TEST(Drawing, TheScriptsNameThemselvesFolderAside)
{
    for (const std::string folder : {"", "tools/", "tools\\"})
        for (const char* script : {"plot.gp", "animate.gp"}) {
            ScratchDir dir;
            fs::create_directory(dir / "tools");
            for (const char* name : {"plot.gp", "animate.gp"})
                fs::copy_file(std::string(RODHEAT_TOOLS_DIR "/") + name,
                              dir.path() / (folder + name));
            write_file(dir / "Zapis.txt", first_rows(1));
            const Outcome run = gnuplot({"-c", folder + script, "Zapis.txt", "picture"}, dir);
            EXPECT_EQ(run.status, 1) << folder << script;
            EXPECT_EQ(run.err, std::string(script)
                                   + ": Zapis.txt: one row alone: a profile file holds a row per "
                                     "time step, two at least\n")
                << folder << script;
        }
}

} // namespace
