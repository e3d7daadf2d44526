// A convenience of our own for C++ code that uses the Apple Event Manager: an owning
// descriptor, the counterpart of Core Foundation's CFRef (CoreFoundation/CFCppSupport.h).
#pragma once

#include "AE/AEDataModel.h"

#include <utility>

// Owns one descriptor: disposes of it when it goes, unless it was released to a new owner. It
// starts as the null descriptor; a call that makes a descriptor fills it through get().
class ScopedAEDesc {
  public:
    ScopedAEDesc() = default;
    // Takes over a descriptor the caller owns.
    explicit ScopedAEDesc(AEDesc desc) : mDesc(desc) {}
    ScopedAEDesc(const ScopedAEDesc&) = delete;
    ScopedAEDesc& operator=(const ScopedAEDesc&) = delete;
    ScopedAEDesc(ScopedAEDesc&& other) noexcept : mDesc(other.release()) {}
    ScopedAEDesc& operator=(ScopedAEDesc&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~ScopedAEDesc() { AEDisposeDesc(&mDesc); }

    AEDesc* get() { return &mDesc; }
    const AEDesc* get() const { return &mDesc; }
    AEDesc& operator*() { return mDesc; }
    const AEDesc& operator*() const { return mDesc; }
    AEDesc* operator->() { return &mDesc; }
    const AEDesc* operator->() const { return &mDesc; }

    // Hands the descriptor to the caller, who disposes of it; this one is null again.
    AEDesc release() { return std::exchange(mDesc, AEDesc{typeNull, nullptr}); }
    // Disposes of the descriptor held and takes over desc.
    void reset(AEDesc desc = AEDesc{typeNull, nullptr}) {
        AEDisposeDesc(&mDesc);
        mDesc = desc;
    }

  private:
    AEDesc mDesc{typeNull, nullptr};
};
