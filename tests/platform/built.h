// built.h - whether the program of another build is there, for the platform
// tests: a test without it stops at once and says how to build it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline ::testing::AssertionResult built(const std::string& program, const char* preset)
{
    if (std::filesystem::exists(program))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << program << " is missing: build it with\n  cmake --preset " << preset
           << " && cmake --build --preset " << preset << " --target package";
}
