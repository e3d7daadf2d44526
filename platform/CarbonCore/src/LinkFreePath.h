// Opening a path that is already canonical in one step: an absolute path of plain components
// none of whose folders is a symbolic link names its object exactly as realpath() would, so it
// needs no resolution one component at a time (a readlink() for each).
#pragma once

#include <string>

struct LinkFreeOpening {
    enum class Outcome {
        // `fd` is an O_PATH descriptor of the object; the path is its canonical path.
        Opened,
        // A component does not exist: the path names nothing, whichever way it is resolved.
        Missing,
        // Not told this way (a folder on the way, or the last component to be followed, is a
        // symbolic link; the path is not plain; the system has no openat2): resolve it as usual.
        Undecided,
    };
    Outcome outcome = Outcome::Undecided;
    int fd = -1;
};

// Whether the path is absolute and made of plain components: no empty ("//", a final "/"),
// "." or ".." one. "/" itself is plain.
bool IsPlainAbsolutePath(const std::string& path);

// Opens the object at a plain absolute path, refusing every symbolic link on the way. With
// `followLast` false a symbolic link in the last component is opened itself, as lstat() sees
// it; with it true such a link leaves the path undecided. The caller closes an opened `fd`.
LinkFreeOpening OpenLinkFreePath(const std::string& path, bool followLast);
