// files.h - scratch folders, whole files, and the approved files in the tree.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

// A fresh, empty folder that is removed with everything in it at the end.
class ScratchDir {
    fs::path dir;

public:
    ScratchDir()
    {
        std::string name = (fs::temp_directory_path() / "rodheat-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder");
        dir = name;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return dir; }
    fs::path operator/(const char* name) const { return dir / name; }
};

// Works in another folder for as long as it lives: the profile file is
// always written to the current one.
class InDir {
    fs::path before = fs::current_path();

public:
    explicit InDir(const fs::path& dir) { fs::current_path(dir); }
    ~InDir() { fs::current_path(before); }
    InDir(const InDir&) = delete;
    InDir& operator=(const InDir&) = delete;
};

inline std::string read_file(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The lines of a text, each without its line end ("\n").
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text of lines, each followed by "\n": the inverse of lines_of.
inline std::string text_of(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The same text with Windows' text-mode line end, "\r\n" for "\n".
inline std::string with_crlf(const std::string& text)
{
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// A file of tests/approved: what a right program gives, kept in the tree.
inline std::string approved(const char* name)
{
    const fs::path file = fs::path(RODHEAT_APPROVED_DIR) / name;
    if (!fs::is_regular_file(file))
        throw std::runtime_error("no approved file " + file.string());
    return read_file(file);
}

// Empty when got is the approved file name; otherwise what differs, and
// got is kept beside the approved file as name.received, for
// `tests/approve name` to approve once the change is meant.
inline std::string differs_from_approved(const char* name, const std::string& got)
{
    const fs::path file = fs::path(RODHEAT_APPROVED_DIR) / name;
    const fs::path received = fs::path(RODHEAT_APPROVED_DIR) / (std::string(name) + ".received");
    std::error_code ignored;
    if (fs::is_regular_file(file) && read_file(file) == got) {
        fs::remove(received, ignored);
        return "";
    }
    write_file(received, got);
    return "not tests/approved/" + std::string(name) + ": what the test got is in "
           + received.string() + "; to approve it: tests/approve " + name;
}

// The approved profile file of a default run: 101 rows of 20 values.
inline const std::string& approved_profile()
{
    static const std::string profile = approved("Zapis.txt");
    return profile;
}

// The first k rows of the approved profile, whole: what the file holds when
// a run stops at row k.
inline std::string first_rows(std::size_t k)
{
    std::vector<std::string> rows = lines_of(approved_profile());
    if (k > rows.size())
        throw std::out_of_range("a run has " + std::to_string(rows.size()) + " rows");
    rows.resize(k);
    return text_of(rows);
}

// The approved rows changed by edit, as a file.
template <class Edit> std::string approved_with(Edit edit)
{
    std::vector<std::string> rows = lines_of(approved_profile());
    edit(rows);
    return text_of(rows);
}

// The project's version as CMakeLists.txt names it in project(): what the
// programs must print, however the build hands it to them.
inline std::string project_version()
{
    const std::string cmake = read_file(fs::path(RODHEAT_SOURCE_DIR) / "CMakeLists.txt");
    const std::string named = "project(rodheat VERSION ";
    const std::size_t at = cmake.find(named);
    const std::size_t end = cmake.find_first_not_of("0123456789.", at + named.size());
    if (at == std::string::npos || end == at + named.size())
        throw std::runtime_error("CMakeLists.txt names no version in project()");
    return cmake.substr(at + named.size(), end - at - named.size());
}
