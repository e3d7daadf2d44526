// Writing a whole file with every failure seen: a short write (a full disk, a file size limit)
// or a failed flush answers false rather than leaving a truncated file that looks complete.
#pragma once

#include <QByteArray>
#include <QString>

namespace WholeFileWrite {

// Into a new file beside the path (mode 0666 less the umask), flushed to disk, then renamed
// over the path: readers see the old contents or the new, never a part. Nothing is left behind
// on failure.
bool writeAtomically(const QString& path, const QByteArray& bytes);
// Over the file at the path, created when missing.
bool writeInPlace(const QString& path, const QByteArray& bytes);

} // namespace WholeFileWrite
