// small_disk.h - a disk of a few pages for one run, which the run fills: a
// tmpfs mounted in a mount namespace of the run's own, which no other
// program sees and which goes with the run. It needs root, or a user
// namespace where the kernel gives them to users (unshare -r).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "files.h"
#include "process.h"

// The bytes of one page, the unit a tmpfs holds its files in: a disk of n
// pages takes exactly n pages of rows.
inline std::uintmax_t page_size() { return static_cast<std::uintmax_t>(::sysconf(_SC_PAGESIZE)); }

// unshare's command prefix for a private mount namespace, as it can be had
// here: root's own, or a user namespace's. Empty when neither can, with
// what unshare said in why_not.
inline Command private_mount_namespace(std::string& why_not)
{
    ScratchDir probe;
    fs::create_directory(probe / "disk");
    for (const Command& unshare : {Command{"unshare", "-m", "--propagation", "private"},
                                   Command{"unshare", "-r", "-m", "--propagation", "private"}}) {
        try {
            const Outcome tried =
                run_program(under(unshare, {"mount", "-t", "tmpfs", "-o", "size=4096", "rodheat",
                                            (probe / "disk").string()}),
                            probe.path());
            if (tried.status == 0)
                return unshare;
            why_not = tried.err;
        } catch (const std::runtime_error& e) { // no unshare
            why_not = e.what();
        }
    }
    return {};
}

// A run in the folder `disk` on a disk of `pages` pages of its own, mounted
// there by the prefix from private_mount_namespace. The disk is gone with
// the run, so what it left in Zapis.txt is kept in the file `kept`, outside
// it.
inline Command on_a_small_disk(const Command& unshare, const fs::path& disk, std::uintmax_t pages,
                               const fs::path& kept)
{
    const std::string script =
        "mount -t tmpfs -o size=\"$1\" rodheat \"$2\" && cd \"$2\" || exit 125\n"
        "kept=$3\n"
        "shift 3\n"
        "\"$@\"\n"
        "status=$?\n"
        "cat Zapis.txt > \"$kept\"\n"
        "exit $status\n";
    return under(unshare, {"sh", "-c", script, "sh", std::to_string(pages * page_size()),
                           disk.string(), kept.string()});
}
