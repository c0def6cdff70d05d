// user_messages.h - what rodheat tells its user on standard error: that it
// waits for another run, or why it cannot write the profile file, naming the
// folder by its path and saying what to do, in the words of the user's
// system.
#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "profile_file.h"
#ifdef _WIN32
#include "windows_user.h"
#else
// The folder a file stands in, by its full path: for the profile file, the
// folder the program was started in.
inline std::string folder_of(const char* file)
{
    std::error_code unknown;
    const std::filesystem::path path = std::filesystem::absolute(file, unknown);
    return unknown ? "the current folder" : path.parent_path().string();
}
#endif

// Said once by a run that finds another run of its folder at work, and waits.
inline std::string waiting_for_another_run(const char* file)
{
    return "waiting for another run in " + folder_of(file) + " to finish";
}

// Why the profile file cannot be written, in words its user can act on; any
// other reason in the system's own.
inline std::string reason_for_user(const char* file, const std::error_code& why)
{
    const auto a_folder = [&] {
        return "it is a folder in " + folder_of(file) + "; rename or move it";
    };
#ifdef _WIN32
    if (why == std::errc::no_space_on_device)
        return "the disk is full; make room on it";
    if (why != std::errc::permission_denied)
        return why.message();
    // Windows' C library says "Permission denied" for all of these.
    switch (refusal_of(file)) {
    case Refusal::folder:
        return a_folder();
    case Refusal::read_only:
        return "the file is read-only";
    case Refusal::held:
        return "another program has it open; close it there";
    case Refusal::unknown:
        break;
    }
    return why.message();
#else
    if (why == std::errc::is_a_directory)
        return a_folder();
    // Refused a file that is not there: the folder is not the user's to write.
    std::error_code unknown;
    if (why == std::errc::permission_denied
        && !std::filesystem::exists(std::filesystem::symlink_status(file, unknown)))
        return "you may not write in " + folder_of(file)
               + "; run rodheat in a folder you may write in";
    return why.message();
#endif
}

// The line for a failure: a profile file that did not take a row in its
// user's words, any other failure in its own.
inline std::string said_to_user(const std::exception& failure)
{
    const auto* profile = dynamic_cast<const ProfileError*>(&failure);
    return profile != nullptr
               ? profile->message(reason_for_user(profile->file().c_str(), profile->code()))
               : failure.what();
}
