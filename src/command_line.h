// command_line.h - the options every rodheat program answers: --help and
// --version print and end the program (on Windows, /? asks for the help as
// well); anything it does not take is refused.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#ifndef RODHEAT_VERSION
#error "RODHEAT_VERSION is the project's version, which the build defines"
#endif

// Exit status for a command line the program does not take.
constexpr int usage_error = 2;

inline int refuse_command_line(const char* program, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, why.c_str(), program);
    return usage_error;
}

// The exit status for an argument that is an option: 0 once --help or
// --version is printed, usage_error for any other; -1 for an argument that
// is no option (a lone "-" is none).
inline int answer_option(const char* program, const char* help, const char* argument)
{
    // "/?" is how Windows' own programs are asked for their help. Elsewhere
    // it is a path like any other, and no option.
#ifdef _WIN32
    const bool asks_for_help =
        std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "/?") == 0;
#else
    const bool asks_for_help = std::strcmp(argument, "--help") == 0;
#endif
    if (asks_for_help) {
        std::fputs(help, stdout);
        return 0;
    }
    if (std::strcmp(argument, "--version") == 0) {
        std::printf("%s %s\n", program, RODHEAT_VERSION);
        return 0;
    }
    if (argument[0] == '-' && argument[1] != '\0')
        return refuse_command_line(program, std::string("unknown option '") + argument + "'");
    return -1;
}
