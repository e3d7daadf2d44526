// An owned file descriptor, closed when the owner goes.
#pragma once

#include <unistd.h>

#include <utility>

class ScopedFd {
  public:
    ScopedFd() = default;
    explicit ScopedFd(int fd) : mFd(fd) {}
    ~ScopedFd() { reset(); }
    ScopedFd(ScopedFd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    ScopedFd& operator=(ScopedFd&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.mFd, -1));
        return *this;
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;

    int get() const { return mFd; }
    bool isValid() const { return mFd >= 0; }
    // Gives the descriptor up to a new owner.
    int release() { return std::exchange(mFd, -1); }
    void reset(int fd = -1) {
        if (mFd >= 0)
            ::close(mFd);
        mFd = fd;
    }

  private:
    int mFd = -1;
};
