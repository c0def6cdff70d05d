// The zip a Windows user downloads, unpacked as Explorer's "Extract All"
// unpacks it: its files, its texts with Windows' line end, the very
// rodheat.exe that was built with its sum, and that program run from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "built.h"
#include "files.h"
#include "process.h"
#include "wine.h"

namespace {

// Whether every line of a text ends in "\r\n", as Notepad on Windows 7 and
// 8 needs it.
::testing::AssertionResult crlf_text(const fs::path& file)
{
    const std::string text = read_file(file);
    if (text.empty() || text.back() != '\n')
        return ::testing::AssertionFailure() << file << ": no line end at its end";
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool bare_lf = text[at] == '\n' && (at == 0 || text[at - 1] != '\r');
        const bool bare_cr = text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n');
        if (bare_lf || bare_cr)
            return ::testing::AssertionFailure() << file << ": a bare line end at byte " << at;
    }
    return ::testing::AssertionSuccess();
}

std::string sha256_of(const fs::path& file)
{
    ScratchDir here;
    const Outcome sum = run_program({RODHEAT_CMAKE, "-E", "sha256sum", file.string()}, here.path());
    return sum.out.substr(0, sum.out.find(' '));
}

// The zip a Windows user downloads: its files at its root (Explorer's
// "Extract All" makes the folder), the texts with Windows' line end, the
// very rodheat.exe that was built, with its sum and the zip's in
// SHA256SUMS; and unpacked, that rodheat.exe writes the approved rows, which
// its plot.gp draws as README.txt says.
TEST(Platform, TheWindowsDownloadHoldsTheProgramThatWasBuilt)
{
    ASSERT_TRUE(built(RODHEAT_WINDOWS_ZIP, "windows-i686"));
    ScratchDir unpacked;
    ASSERT_EQ(run_program({RODHEAT_CMAKE, "-E", "tar", "xf", RODHEAT_WINDOWS_ZIP}, unpacked.path())
                  .status,
              0);

    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(unpacked.path()))
        names.push_back(fs::relative(entry.path(), unpacked.path()).generic_string()
                        + (entry.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(differs_from_approved("rodheat-windows-zip.txt", text_of(names)), "");

    for (const char* text : {"README.txt", "LICENSE.txt", "plot.gp"})
        EXPECT_TRUE(crlf_text(unpacked / text));
    EXPECT_FALSE(std::regex_search(read_file(unpacked / "README.txt"), std::regex("@[A-Z_]+@")))
        << "README.txt keeps a name CMake should have put its value for";

    const fs::path program = unpacked / "rodheat.exe";
    EXPECT_TRUE(read_file(program) == read_file(RODHEAT_WINDOWS_PROGRAM))
        << "the zip's rodheat.exe is not the one built";
    const std::vector<std::string> sums = lines_of(read_file(RODHEAT_WINDOWS_SUMS));
    for (const fs::path& file : {program, fs::path(RODHEAT_WINDOWS_ZIP)}) {
        const std::string line = sha256_of(file) + "  " + file.filename().string();
        EXPECT_NE(std::find(sums.begin(), sums.end(), line), sums.end())
            << line << " is not in " << RODHEAT_WINDOWS_SUMS;
    }

    ScratchDir dir;
    const Outcome run = run_program({RODHEAT_WINE, program.string()}, dir.path(), wine);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(read_file(dir / "Zapis.txt"), with_crlf(approved_profile()));

#ifdef RODHEAT_GNUPLOT
    // README.txt's drawing command, in the folder, with the zip's plot.gp.
    fs::copy_file(unpacked / "plot.gp", dir / "plot.gp");
    const Outcome drawn =
        run_program({RODHEAT_GNUPLOT, "-c", "plot.gp", "Zapis.txt", "my_rod.png"}, dir.path());
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(read_file(dir / "my_rod.png").substr(0, 4), "\x89PNG") << "no picture";
#endif
}

} // namespace
