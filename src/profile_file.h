// profile_file.h - the profile file: rows appended whole, and the error of a
// row that does not get in.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <ios>
#include <optional>
#include <string>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX // no min and max macros to stand in for std::min and std::max
#endif
#include <windows.h>
#endif

// What the line end "\n" of a row becomes in the file: the rows go through a
// text-mode stream, which writes the platform's own line end, "\r\n" on
// Windows and "\n" as it is elsewhere.
#ifdef _WIN32
constexpr std::streamoff line_end_in_file = 2;
#else
constexpr std::streamoff line_end_in_file = 1;
#endif

// The bytes a row of `characters`, its "\n" last, takes in the file.
constexpr std::streamoff length_in_file(std::streamoff characters)
{
    return characters - 1 + line_end_in_file;
}

// A profile file that did not take a row. code() is the system's reason for
// the row; truncation() is why the file could not then be truncated to its
// last whole row, when it could not.
class ProfileError : public std::system_error {
    std::string name;
    std::error_code truncation_error;
    std::string text;

public:
    ProfileError(const char* file, const std::error_code& why, const std::error_code& truncation)
        : std::system_error(why), name(file), truncation_error(truncation),
          text(message(why.message()))
    {
    }

    const std::string& file() const { return name; }
    const std::error_code& truncation() const { return truncation_error; }

    // What went wrong, with the reason for the row in the words given:
    // "cannot write FILE: REASON", and why part of the row is still there
    // when it is.
    std::string message(const std::string& reason) const
    {
        std::string said = "cannot write " + name + ": " + reason;
        if (truncation_error)
            said += "; cannot truncate it to its last whole row: " + truncation_error.message();
        return said;
    }

    // The message in the system's words.
    const char* what() const noexcept override { return text.c_str(); }
};

// The error for a profile file that did not take a row, from the errno of
// the failure (a failure that left none is an input/output error) and, when
// the file could not then be truncated, the error of the truncation.
inline ProfileError cannot_write(const char* file, int error,
                                 const std::error_code& truncation = {})
{
    return {file, std::error_code(error != 0 ? error : EIO, std::generic_category()), truncation};
}

// Truncates a regular file to its last whole row: to the length it had
// before the row that did not get in. The truncation's error where it fails.
// A file no longer than that, such as a new one put at its name during the
// run, is left as it is, and so is one whose length was not known (-1).
inline std::error_code truncate_to_last_whole_row(const char* file, std::streamoff length)
{
    std::error_code truncation, unknown;
    if (length < 0 || !std::filesystem::is_regular_file(file, unknown))
        return truncation;
    const std::uintmax_t now = std::filesystem::file_size(file, unknown);
    if (!unknown && now > static_cast<std::uintmax_t>(length))
        std::filesystem::resize_file(file, static_cast<std::uintmax_t>(length), truncation);
    return truncation;
}

// Why a row of `length` bytes did not get in: the errno its write left. On
// Windows the C library may not say it when a write falls short for want of
// room (Wine's sets errno from whatever Windows error came last: "File
// exists", from opening the file), so there the disk is asked, and one
// without room for the row is full.
inline int reason_for_failed_row(const char* file, int error, std::streamoff length)
{
#ifdef _WIN32
    std::error_code unknown;
    const std::filesystem::path folder =
        std::filesystem::absolute(file, unknown).parent_path() / "";
    ULARGE_INTEGER room{}, total{}, free{};
    if (!unknown && GetDiskFreeSpaceExW(folder.c_str(), &room, &total, &free)
        && room.QuadPart < static_cast<ULONGLONG>(length))
        return ENOSPC;
#else
    static_cast<void>(file);
    static_cast<void>(length);
#endif
    return error;
}

// Throws the error of a row of `length` bytes that did not get in, once the
// file is truncated to the length it had before it. Apart from zapis, which
// writes every row, so that its code stays as lean.
[[noreturn]] inline void throw_failed_row(const char* file, int error, std::streamoff before,
                                          std::streamoff length)
{
    // The reason first: the truncation frees room on the disk.
    const int reason = reason_for_failed_row(file, error, length);
    throw cannot_write(file, reason, truncate_to_last_whole_row(file, before));
}

// The profile file's length, followed through one run of New: -1 until the
// first row finds it, then the length after each row; empty again once New
// is over, however it ends, so that a zapis called on its own finds it
// afresh.
class FollowedLength {
    std::optional<std::streamoff>& length;

public:
    explicit FollowedLength(std::optional<std::streamoff>& of_run) : length(of_run) { length = -1; }
    ~FollowedLength() { length.reset(); }
    FollowedLength(const FollowedLength&) = delete;
    FollowedLength& operator=(const FollowedLength&) = delete;
};
