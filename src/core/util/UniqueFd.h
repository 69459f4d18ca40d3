#pragma once

#include <utility>

// Owns one file descriptor and closes it when it goes. On Windows it owns a kernel handle (a
// pipe, a process, an event) instead: handles fit in 32 bits (HandleToLong, LongToHandle), and
// -1, INVALID_HANDLE_VALUE, is never one the runner keeps.
class TUniqueFd {
public:
    TUniqueFd() = default;
    explicit TUniqueFd(int fd) : FFd(fd) {}
    ~TUniqueFd() { Reset(); }
    TUniqueFd(TUniqueFd&& other) noexcept : FFd(other.Release()) {}
    TUniqueFd& operator=(TUniqueFd&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;

    int Get() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }
    int Release() { return std::exchange(FFd, -1); }
    // Another descriptor of the same file, closed on exec (not inherited); throws
    // std::system_error.
    TUniqueFd Duplicate() const;
    void Reset(int fd = -1) {
        if (FFd >= 0)
            CloseFd(FFd);
        FFd = fd;
    }

private:
    static void CloseFd(int fd);

    int FFd = -1;
};
