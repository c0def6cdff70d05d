// rodheat - heat spreading into a rod from its hot end, recorded layer by
// layer in "Zapis.txt".
#include <cstdio>
#include <fstream>
#include <system_error>

#include "temp.h"

int main()
{
    try {
        // The profile file is only ever appended to: start it empty, so that
        // it holds this run's layers alone.
        std::ofstream Zapis("Zapis.txt", std::ios::out | std::ios::trunc);
        Zapis.close();
        if (!Zapis)
            throw cannot_write("Zapis.txt");

        Temp gelezo;
        gelezo.New();
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "rodheat: %s\n", e.what());
        return 1;
    }
    return 0;
}
