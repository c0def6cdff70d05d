// profile_lock.h - one run at a time per profile file.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX // no min and max macros to stand in for std::min and std::max
#endif
#include <windows.h>

// Where a run's lock on the profile file stands: one byte at 1 GiB, far past
// the rows. Windows' locks are mandatory, so one over the rows would refuse
// the run's own writes.
constexpr DWORD profile_lock_offset = 1u << 30;
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

// An exclusive lock on the profile file itself, held for as long as this
// lives: runs in one folder write their rows one run after another instead
// of mixing them. A run that finds another holding the lock says so once,
// through the function it is given, and waits here until the lock is free;
// one that finds it free says nothing. Readers are not held up. The lock
// belongs to this open file, not to the process's other descriptors of it,
// so zapis closing its own after every row keeps it; and it dies with the
// process, so a killed run leaves nothing locked. Where the file system has
// no locks, or the file cannot be opened for writing, the run goes on
// without one (and fails at once where it cannot write).
//
// The lock is the open file's, not the name's: should Zapis.txt be renamed
// or removed during a run, the rows after that go to a new file of that
// name, and a run started then does not wait for this one.
class ProfileLock {
public:
    using Waiting = void (*)(const char* name);

#ifdef _WIN32
private:
    HANDLE file;

public:
    ProfileLock(const char* name, Waiting waiting)
        : file(CreateFileA(name, GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        if (file == INVALID_HANDLE_VALUE)
            return;
        OVERLAPPED far_past{};
        far_past.Offset = profile_lock_offset;
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &far_past)
            || GetLastError() != ERROR_LOCK_VIOLATION)
            return;
        waiting(name);
        LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &far_past);
    }
    ~ProfileLock()
    {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
#else
private:
    int fd;

    bool lock(int how) const
    {
        int locked;
        while ((locked = ::flock(fd, how)) != 0 && errno == EINTR) {
        }
        return locked == 0;
    }

public:
    // flock, not fcntl: an fcntl lock would go with the first close of any
    // descriptor of the file, which zapis makes after every row.
    ProfileLock(const char* name, Waiting waiting)
        : fd(::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666))
    {
        // Started with standard error closed, the program gets its
        // descriptor, 2, for the lock: moved, so that a line said on
        // standard error never goes into the file.
        if (fd == 2) {
            const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            ::close(fd);
            fd = moved;
        }
        if (fd < 0 || lock(LOCK_EX | LOCK_NB) || errno != EWOULDBLOCK)
            return;
        waiting(name);
        lock(LOCK_EX);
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
