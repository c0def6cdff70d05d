// answers.h - what a program must answer to its command lines, checked by
// running it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "process.h"

// A command line and what a program must answer to it.
struct Answer {
    Command args;
    int status;
    std::string out;        // the start of standard output
    std::string err;        // the whole of standard error
    const char* approved{}; // the approved file that is the whole of standard output
};

// Runs program with each of answers' command lines in the folder dir.
inline void expect_answers(const std::string& program, const std::vector<Answer>& answers,
                           const fs::path& dir)
{
    for (const auto& a : answers) {
        Command argv = {program};
        argv.insert(argv.end(), a.args.begin(), a.args.end());
        const Outcome run = run_program(argv, dir);
        std::string line;
        for (const std::string& arg : a.args)
            line += (line.empty() ? "" : " ") + arg;
        EXPECT_EQ(run.status, a.status) << line;
        EXPECT_EQ(run.out.substr(0, a.out.size()), a.out) << line;
        if (a.approved != nullptr) {
            EXPECT_EQ(differs_from_approved(a.approved, run.out), "") << line;
        }
        EXPECT_EQ(run.err, a.err) << line;
    }
}
