// Path handling of the platform's string class, on POSIX paths, with its semantics: a trailing
// slash never makes an empty last component, "/" is its own last component, and a name's
// leading dot does not start an extension (".profile" has none).
#pragma once

#include "Cocoa/NSString.h"

#include <QByteArray>
#include <QStringList>

// The user's home folder: $HOME, or the password database's entry when it is unset.
NSString NSHomeDirectory();

NSString lastPathComponent(const NSString& path);
NSString stringByAppendingPathComponent(const NSString& path, const NSString& component);
NSString stringByDeletingLastPathComponent(const NSString& path);
NSString pathExtension(const NSString& path);
NSString stringByDeletingPathExtension(const NSString& path);
// "~" and "~/…" become the home folder, "~user/…" that user's home; other paths are unchanged.
NSString stringByExpandingTildeInPath(const NSString& path);
// "/a/b" → ("/", "a", "b"); "a/b/" → ("a", "b", "/"); consecutive slashes count as one.
QStringList pathComponents(const NSString& path);
// Folders that NSSearchPathForDirectoriesInDomains knows, and the domains it searches. This
// system keeps folders of the user's domain only, so the other domains list nothing.
using NSSearchPathDirectory = NSUInteger;
using NSSearchPathDomainMask = NSUInteger;
inline constexpr NSSearchPathDirectory NSLibraryDirectory = 5;
inline constexpr NSSearchPathDomainMask NSUserDomainMask = 1;
inline constexpr NSSearchPathDomainMask NSLocalDomainMask = 2;
inline constexpr NSSearchPathDomainMask NSNetworkDomainMask = 4;
inline constexpr NSSearchPathDomainMask NSSystemDomainMask = 8;
inline constexpr NSSearchPathDomainMask NSAllDomainsMask = 0x0ffff;

// The folder's paths in the masked domains, whether or not they exist: the user's Library is
// "~/Library" ($HOME/Library once expandTilde expands it).
QStringList NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                NSSearchPathDomainMask domainMask,
                                                BOOL expandTilde);

// The bytes the kernel takes for the path (UTF-8, no normalisation), without a terminator.
QByteArray fileSystemRepresentation(const NSString& path);
