// The 32-bit x87 program must write the very bytes of the approved profile
// file, with x87 arithmetic, and say its failures as the native program does.
#include <gtest/gtest.h>

#include <string>

#include "built.h"
#include "files.h"
#include "process.h"

namespace {

TEST(Platform, X87ProgramWritesTheSameBytesAndSaysWhenItCannot)
{
    ASSERT_TRUE(built(RODHEAT_X87_PROGRAM, "x87"));
    ScratchDir dir;
    write_file(dir / "Zapis.txt", "an earlier run\n");
    const Outcome run = run_program({RODHEAT_X87_PROGRAM}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(dir / "Zapis.txt"), approved_profile());

    // A folder in the file's place: the folder named, and what to do.
    ScratchDir folder;
    fs::create_directory(folder / "Zapis.txt");
    const Outcome refused = run_program({RODHEAT_X87_PROGRAM}, folder.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "rodheat: cannot write Zapis.txt: it is a folder in "
                               + fs::canonical(folder.path()).string() + "; rename or move it\n");
}

} // namespace
