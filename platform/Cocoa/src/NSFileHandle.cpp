/*
 * Reads and writes a POSIX descriptor, carrying on after partial transfers and calls interrupted
 * by a signal. A negative mFileDescriptor marks a closed handle: reads then return no data, and
 * writing anything but empty data fails. The destructor closes the descriptor only if the handle
 * was made with closeOnDealloc.
 */
#include "Cocoa/NSFileHandle.h"

#include <cerrno>
#include <unistd.h>

NSFileHandle::NSFileHandle(int fileDescriptor, BOOL closeOnDealloc)
    : mFileDescriptor(fileDescriptor), mCloseOnDealloc(closeOnDealloc) {}

NSFileHandle::~NSFileHandle() {
    if (mCloseOnDealloc)
        closeFile();
}

QByteArray NSFileHandle::readDataToEndOfFile() {
    QByteArray data;
    char buffer[16384];
    while (mFileDescriptor >= 0) {
        ssize_t count = ::read(mFileDescriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // End of file and an error both stop the loop, and what was read until then is returned.
        if (count <= 0)
            break;
        data.append(buffer, count);
    }
    return data;
}

QByteArray NSFileHandle::readDataOfLength(NSUInteger length) {
    QByteArray data;
    char buffer[16384];
    while (mFileDescriptor >= 0 && NSUInteger(data.size()) < length) {
        // For a length of 20000 the first read asks for 16384 bytes and, if it gets them, the next
        // for 3616. Bytes past the requested length stay in the descriptor for the next reader.
        size_t wanted = std::min<size_t>(sizeof buffer, length - data.size());
        ssize_t count = ::read(mFileDescriptor, buffer, wanted);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        data.append(buffer, count);
    }
    return data;
}

BOOL NSFileHandle::writeData(const QByteArray& data) {
    qsizetype written = 0;
    while (mFileDescriptor >= 0 && written < data.size()) {
        ssize_t count = ::write(mFileDescriptor, data.constData() + written, data.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return NO;
        // write may accept only part of the data; the next round starts after that part.
        written += count;
    }
    return written == data.size();
}

void NSFileHandle::closeFile() {
    if (mFileDescriptor < 0)
        return;
    ::close(mFileDescriptor);
    // Makes a second close harmless: the system may have given the old number to another file by
    // the time the destructor runs.
    mFileDescriptor = -1;
}
