// profile_lock.h - one run at a time per profile file.
#pragma once

#ifdef _WIN32
#include "windows_user.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

// An exclusive lock on the profile file itself, held for as long as this
// lives: runs in one folder take turns instead of mixing their rows. Another
// run waits here until the lock is free; readers are not held up. The lock
// belongs to this open file, not to the process's other descriptors of it, so
// zapis closing its own after every row keeps it; and it dies with the
// process, so a killed run leaves nothing locked. Where the file system has
// no locks, or the file cannot be opened, the run goes on without one.
//
// The lock is the open file's, not the name's: should Zapis.txt be renamed
// or removed during a run, the rows after that go to a new file of that
// name, and a run started then does not wait for this one.
class ProfileLock {
#ifdef _WIN32
    HANDLE file;

public:
    explicit ProfileLock(const char* name)
        : file(CreateFileA(name, GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        // Windows' locks are mandatory, so one over the rows would refuse the
        // run's own writes: lock one byte far past them, at 1 GiB.
        OVERLAPPED far_past{};
        far_past.Offset = profile_lock_offset;
        if (file != INVALID_HANDLE_VALUE)
            LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &far_past);
    }
    ~ProfileLock()
    {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
#else
    int fd;

public:
    // flock, not fcntl: an fcntl lock would go with the first close of any
    // descriptor of the file, which zapis makes after every row.
    explicit ProfileLock(const char* name) : fd(::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666))
    {
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~ProfileLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
#endif
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
};
