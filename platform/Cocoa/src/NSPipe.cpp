#include "Cocoa/NSPipe.h"

#include <fcntl.h>
#include <unistd.h>

NSPipe::NSPipe(int readingDescriptor, int writingDescriptor)
    : mReading(std::make_shared<NSFileHandle>(readingDescriptor, YES)),
      mWriting(std::make_shared<NSFileHandle>(writingDescriptor, YES)) {}

std::shared_ptr<NSPipe> NSPipe::pipe() {
    int descriptors[2];
    // Close-on-exec, so that a task only ever inherits the end it was handed.
    if (::pipe2(descriptors, O_CLOEXEC) != 0)
        return nullptr;
    return std::shared_ptr<NSPipe>(new NSPipe(descriptors[0], descriptors[1]));
}
