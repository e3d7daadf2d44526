// A one-way channel: what is written to one handle is read from the other.
#pragma once

#include "Cocoa/NSFileHandle.h"

#include <memory>

class NSPipe : public NSObject {
  public:
    // Nothing when the system cannot make another pipe.
    static std::shared_ptr<NSPipe> pipe();

    const std::shared_ptr<NSFileHandle>& fileHandleForReading() const { return mReading; }
    const std::shared_ptr<NSFileHandle>& fileHandleForWriting() const { return mWriting; }

  private:
    NSPipe(int readingDescriptor, int writingDescriptor);

    std::shared_ptr<NSFileHandle> mReading;
    std::shared_ptr<NSFileHandle> mWriting;
};
