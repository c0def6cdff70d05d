// rodheat - heat spreading into a rod from its hot end, recorded layer by
// layer in "Zapis.txt".
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>

#include "profile_lock.h"
#include "temp.h"

int main()
{
#ifdef SIGXFSZ
    // A file-size limit is a row that does not fit like any other: the write
    // fails with EFBIG and the run stops with its reason, instead of the
    // signal ending it half way through a row.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        // This run's turn at the profile file, from before it is emptied
        // until its last row.
        const ProfileLock turn("Zapis.txt");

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
        std::fprintf(stderr, "rodheat: %s\n", e.what());
        return 1;
    }
    return 0;
}
