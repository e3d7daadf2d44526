// Writing a whole file with every failure seen: a short write (a full disk, a file size limit)
// or a failed flush answers false rather than leaving a truncated file that looks complete.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace WholeFileWrite {

// Into a new file beside the path (with the permission bits given, else mode 0666 less the
// umask), flushed to disk, then renamed over the path: readers see the old contents or the new,
// never a part. Nothing is left behind on failure.
bool writeAtomically(const QString& path, const QByteArray& bytes,
                     std::optional<mode_t> permissions = std::nullopt);
// Over the file at the path, created when missing; with permission bits, the file has them
// before any byte is written.
bool writeInPlace(const QString& path, const QByteArray& bytes,
                  std::optional<mode_t> permissions = std::nullopt);

} // namespace WholeFileWrite
