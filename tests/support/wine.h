// wine.h - the Windows program run under Wine as its users run it: the
// tests' Wine prefix and server, the lines the program says, the small
// Windows helpers built beside it, and runs as another user with a Wine of
// that user's own.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "files.h"
#include "proc.h"
#include "process.h"

#if !defined(RODHEAT_WINE) || !defined(RODHEAT_WINESERVER) || !defined(RODHEAT_WINEPREFIX)         \
    || !defined(RODHEAT_WINDOWS_HELPERS)
#error                                                                                             \
    "wine.h needs RODHEAT_WINE, RODHEAT_WINESERVER, RODHEAT_WINEPREFIX and RODHEAT_WINDOWS_HELPERS"
#endif

// Under the tests' own Wine prefix. Wine talks about itself on standard
// error (when it sets up a prefix, say), so the program's own is the end of
// it.
inline const RunOptions wine{{{"WINEPREFIX", RODHEAT_WINEPREFIX},
                              {"WINEDEBUG", "-all"},
                              {"WINEDLLOVERRIDES", "mscoree,mshtml="}}};

// Where the small Windows programs of tests/platform/windows are built.
inline const std::string helpers = RODHEAT_WINDOWS_HELPERS;

// The program's own part of what Wine and the program wrote on standard
// error: its last lines, as many as expected has.
inline std::string own_part(const std::string& err, const std::string& expected)
{
    return err.size() >= expected.size() ? err.substr(err.size() - expected.size()) : err;
}

// The Windows name Wine gives a folder a program runs in: drive Z: is the
// root of the file system, and the path is the one the system gives the
// program, with no link in it.
inline std::string windows_path(const fs::path& folder)
{
    std::string path = "Z:" + fs::canonical(folder).string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A line the Windows program says, as tests/approved keeps it, with its
// line end: the one that holds the given words, with FOLDER the folder's
// Windows name (as windows_path gives it, or as given). The README's and
// README.txt's messages are checked against the same list.
inline std::string windows_line(const std::string& words, const std::string& folder = {})
{
    std::string found;
    for (std::string line : lines_of(approved("rodheat-windows-messages.txt"))) {
        if (line.find(words) == std::string::npos)
            continue;
        if (!found.empty())
            throw std::runtime_error("more than one approved Windows line says '" + words + "'");
        const std::size_t at = line.find("FOLDER");
        if (at != std::string::npos)
            line.replace(at, 6, folder);
        found = line + "\r\n";
    }
    if (found.empty())
        throw std::runtime_error("no approved Windows line says '" + words + "'");
    return found;
}
inline std::string windows_line(const std::string& words, const fs::path& folder)
{
    return windows_line(words, windows_path(folder));
}

// The Wine server of the tests' prefix, started afresh for a test and ended
// with every Wine program still running when the test is over, so that a
// run that waits for ever by mistake does not hold the test. Started apart
// from the runs, it is neither traced nor limited along with them; and a
// window it shows goes to the display its first windowed program names.
class WineSession {
    static void wineserver(const char* option)
    {
        ScratchDir here;
        run_program({RODHEAT_WINESERVER, option}, here.path(), wine);
    }

public:
    // Sets the prefix up, if it is new, with no server left running: a run
    // may then start a server of its own.
    static void prefix_ready()
    {
        wineserver("-k");
        wineserver("-w");
        // A new prefix is set up by the first program run in it.
        if (!fs::exists(fs::path(RODHEAT_WINEPREFIX) / "system.reg")) {
            ScratchDir here;
            run_program({RODHEAT_WINE, "cmd.exe", "/c", "exit"}, here.path(), wine);
            wineserver("-w");
        }
    }

    // A session whose windows go to the display options name, if any.
    explicit WineSession(const RunOptions& options = wine)
    {
        prefix_ready();
        // The first program of a server starts Wine's own services, which
        // live as long as the server: before the runs, untraced.
        wineserver("-p"); // returns once the server is up
        ScratchDir here;
        run_program({RODHEAT_WINE, "cmd.exe", "/c", "exit"}, here.path(), options);
    }
    ~WineSession()
    {
        wineserver("-k");
        wineserver("-w");
    }
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;
};

// The Windows program run in a Wine server of its own, ended with the run:
// for a run in a mount namespace of its own, whose files the tests' server,
// outside it, would not see. Its socket is in a temporary folder of its own.
inline Command with_a_wine_server_of_its_own(const fs::path& temporary, const Command& argv)
{
    return under({"env", "TMPDIR=" + temporary.string(), "sh", "-c",
                  "\"$@\"; status=$?; \"$0\" -k; exit $status", RODHEAT_WINESERVER},
                 argv);
}

// Whether a Windows program holds the lock on the profile file in dir, as
// the next run would find it, and leaves its rows unlocked: lock_of.exe's
// two lines.
inline std::string lock_of(const fs::path& dir, const RunOptions& options = wine)
{
    const Outcome probe =
        run_program({RODHEAT_WINE, helpers + "/lock_of.exe", "Zapis.txt"}, dir, options);
    return probe.status == 0 ? probe.out : "no answer: " + std::to_string(probe.status);
}

// Whether the Windows program of the family of pid waits for Wine's server,
// as a run does that waits for a lock: asleep in read, as the 32-bit
// programs number it.
inline bool waiting_for_wine(pid_t pid)
{
    constexpr long read_32_bit = 3;
    return blocked_in(pid, read_32_bit);
}

// A fault for every write to one file of the run and the programs it starts
// (writes to other files go through): Wine writes with all three calls, one
// call a row.
inline Command strace_writes_to(const fs::path& file, const std::string& fault)
{
    return strace_injecting("write,pwrite64,writev", fault, file);
}

// Runs as nobody, for what root may do all the same (write a read-only file,
// or in any folder), with a Wine of nobody's own: its prefix, its home and
// its temporary folder, where Wine keeps its server's socket, in a folder
// of nobody's, wherever the build stands and whatever TMPDIR's mode.
class NobodysWine {
    ScratchDir home;

public:
    static constexpr uid_t nobody = 65534; // and nogroup

    NobodysWine()
    {
        fs::create_directory(home / "tmp");
        for (const fs::path& p : {home.path(), home / "tmp"})
            if (::chown(p.c_str(), nobody, nobody) != 0)
                throw std::runtime_error("cannot give " + p.string() + " to nobody");
    }

    // A copy of the program, nobody's, in nobody's home.
    fs::path program(const fs::path& original) const
    {
        const fs::path copy = home / original.filename().c_str();
        fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
        if (::chown(copy.c_str(), nobody, nobody) != 0)
            throw std::runtime_error("cannot give " + copy.string() + " to nobody");
        return copy;
    }

    // argv run under Wine as nobody.
    static Command run(const Command& argv)
    {
        return under(under(as_user("nobody", "nogroup"), {RODHEAT_WINE}), argv);
    }

    RunOptions options() const
    {
        RunOptions options;
        for (const auto& setting : wine.env)
            if (setting.first != "WINEPREFIX")
                options.env.push_back(setting);
        options.env.insert(options.env.end(), {{"WINEPREFIX", (home / "wine").string()},
                                               {"HOME", home.path().string()},
                                               {"TMPDIR", (home / "tmp").string()}});
        return options;
    }
};
