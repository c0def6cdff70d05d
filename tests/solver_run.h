// solver_run.h - the profile file of one default run of the solver.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "support.h"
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

// The first k rows of that run, whole: what the file holds when a run stops
// at row k.
inline std::string first_rows(std::size_t k)
{
    std::vector<std::string> rows = lines_of(profile_of_a_run());
    if (k > rows.size())
        throw std::out_of_range("a run has " + std::to_string(rows.size()) + " rows");
    rows.resize(k);
    return text_of(rows);
}

// That run's rows changed by edit, as a file.
template <class Edit> std::string run_with(Edit edit)
{
    std::vector<std::string> rows = lines_of(profile_of_a_run());
    edit(rows);
    return text_of(rows);
}
