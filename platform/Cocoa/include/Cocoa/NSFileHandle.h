// An open file descriptor with blocking reads and writes.
#pragma once

#include "Cocoa/NSObject.h"

#include <QByteArray>

class NSFileHandle : public NSObject {
  public:
    // initWithFileDescriptor:closeOnDealloc:
    NSFileHandle(int fileDescriptor, BOOL closeOnDealloc);
    ~NSFileHandle() override;

    // -1 once closed.
    int fileDescriptor() const { return mFileDescriptor; }

    // Reads until the other end closes; a read error ends the data early.
    QByteArray readDataToEndOfFile();
    // Reads up to length bytes; fewer only at end of file or on an error.
    QByteArray readDataOfLength(NSUInteger length);
    // NO when not every byte could be written.
    BOOL writeData(const QByteArray& data);
    void closeFile();

  private:
    int mFileDescriptor;
    BOOL mCloseOnDealloc;
};
