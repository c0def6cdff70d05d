// solver_run.h - the profile file of one default run of the solver, made in
// this process.
#pragma once

#include <string>

#include "files.h"
#include "temp.h"

// What Temp::New writes, run once per test program in a scratch folder.
inline const std::string& profile_of_a_run()
{
    static const std::string profile = [] {
        ScratchDir dir;
        {
            InDir in(dir.path());
            Temp gelezo;
            gelezo.New();
        }
        return read_file(dir / "Zapis.txt");
    }();
    return profile;
}
