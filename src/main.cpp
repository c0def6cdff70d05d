// rodheat - heat spreading into a rod from its hot end, recorded layer by
// layer in "Zapis.txt".
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "command_line.h"
#include "profile_file.h"
#include "profile_lock.h"
#include "temp.h"
#include "user_messages.h"
#ifdef _WIN32
#include "windows_user.h"
#endif

// What the program is, for --help.
constexpr const char* help =
#ifdef _WIN32
    "Usage: rodheat [--help | /? | --version]\n"
#else
    "Usage: rodheat [--help | --version]\n"
#endif
    "\n"
    "Heat conduction along a rod by the explicit finite-difference scheme: a\n"
    "grid of 20 nodes at 500, its right end put at 1000, both ends held, 100\n"
    "time steps. Every layer is written as a row of Zapis.txt in the current\n"
    "folder, which is emptied first. Prints nothing when it succeeds.\n"
    "\n"
    "Exit status: 0 when every row is written; 1 when Zapis.txt cannot be\n"
    "written, with the reason on standard error; 2 for an argument it does\n"
    "not take.\n"
#ifdef _WIN32
    "See README.txt beside rodheat.exe.\n";
#else
    "The manual: man rodheat (in the source folder: man ./man/rodheat.1).\n";
#endif

int main(int argc, char** argv)
{
    // The experiment takes no arguments. Asked what it is, it says so, and
    // an argument it does not take is refused: neither touches Zapis.txt.
    if (argc > 1) {
        const int status = answer_option("rodheat", help, argv[1]);
        return status >= 0 ? status
                           : refuse_command_line("rodheat", std::string("unexpected argument '")
                                                                + argv[1] + "'");
    }

#ifdef SIGXFSZ
    // A file-size limit is a row that does not fit like any other: the write
    // fails with EFBIG and the run stops with its reason, instead of the
    // signal ending it half way through a row.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        // This run's lock on the profile file, from before it is emptied
        // until its last row. A run that finds another at work in the folder
        // says so, once, and waits for it.
        const ProfileLock lock("Zapis.txt", [](const char* file) {
            std::fprintf(stderr, "rodheat: %s\n", waiting_for_another_run(file).c_str());
        });

        // The profile file is only ever appended to: start it empty, so that
        // it holds this run's layers alone.
        errno = 0;
        std::ofstream Zapis("Zapis.txt", std::ios::out | std::ios::trunc);
        Zapis.close();
        if (!Zapis)
            throw cannot_write("Zapis.txt", errno);

        Temp gelezo;
        gelezo.New();
    } catch (const std::exception& e) {
        // Said once the lock is let go, so that what the file tells of the
        // cause is not this run's own lock.
        std::fprintf(stderr, "rodheat: %s\n", said_to_user(e).c_str());
#ifdef _WIN32
        keep_the_window_for_reading();
#endif
        return 1;
    }
    return 0;
}
