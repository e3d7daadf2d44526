/*
 * Creates URL objects and answers the CFURL queries about them. Input for a file URL is first
 * reduced to a POSIX path; makeFileURL then makes that path absolute, tidies it and derives the
 * percent-escaped text from the result, so path and text agree. A string with another scheme keeps
 * its text and has no path, and the functions that need a path return null or false for it.
 * Functions that derive a new URL from an old one go back through makeFileURL, so the same normal
 * form holds for their results.
 */
#include "CFStringObject.h"
#include "CFURLObject.h"
#include "Unicode.h"

#include "Support/HexDigits.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace CF {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~/!$&'()*+,;=:@", c);
}

std::string percentEscape(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        // The zero test must come first: strchr also matches the terminator of its list, so a NUL
        // byte would count as unreserved and be copied raw.
        if (c && isUnreserved(c)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.push_back('%');
        Support::appendHexByte(out, c);
    }
    return out;
}

// Decodes each %XX to one byte, so "a%20b" gives "a b". A truncated escape such as "%4", or one
// with a non-hex digit, fails the whole text rather than passing through.
std::optional<std::string> percentUnescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: in "%41" i + 2 is 2 and the size 3, which is
        // enough.
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = Support::hexDigitValue(text[i + 1]), low = Support::hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high << 4 | low));
        i += 2;
    }
    return out;
}

// Collapses "//" and "/./"; keeps ".." as written, as the platform does for file URLs.
std::string tidy(std::string path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(path[i]);
        // Cutting two characters leaves the first slash in place: "/a/./" becomes "/a/", and a
        // following "b" gives "/a/b". Testing the output rather than the input also catches
        // "/.//./".
        if (out.size() >= 3 && out.compare(out.size() - 3, 3, "/./") == 0)
            out.resize(out.size() - 2);
    }
    // A final "/." has no closing slash for the loop to match. "/a/." becomes "/a/" here, and the
    // next step drops that slash too.
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "/.") == 0)
        out.resize(out.size() - 1);
    if (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out.empty() ? "/" : out;
}

// Relative paths are resolved against the working directory at the time of the call, so a later
// chdir doesn't change an existing URL. If the directory can't be read, the root stands in for it.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return tidy(path);
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return tidy("/" + path);
    return tidy(std::string(cwd) + "/" + path);
}

} // namespace

URL::URL(std::string text, std::optional<std::string> path, bool isDirectory)
    : mText(std::move(text)), mPath(std::move(path)), mIsDirectory(isDirectory) {}

URL::~URL() {
    if (mString)
        CFRelease(mString);
}

// Built on first use and kept in mString, which the destructor releases; callers get a reference
// they don't own. Text that isn't valid UTF-8 gives an empty string.
CFStringRef URL::string() const {
    if (!mString)
        mString = makeString(decodeUTF8(mText).value_or(std::u16string()));
    return mString;
}

const URL* url(CFURLRef ref) {
    return as<URL>(ref, TypeID::URL);
}

CFURLRef makeFileURL(const std::string& path, bool isDirectory) {
    std::string clean = absolute(path);
    std::string text = "file://" + percentEscape(clean);
    if (isDirectory && clean != "/")
        text += "/";
    return toRef<CFURLRef>(new URL(std::move(text), clean, isDirectory));
}

// A ref that isn't a string gives the same empty result as an empty string, so callers that must
// tell them apart test CF::string first.
std::string stringToUTF8(CFStringRef ref) {
    const String* s = CF::string(ref);
    return s ? encodeUTF8(s->chars()) : std::string();
}

} // namespace CF

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory) {
    if (!CF::string(filePath))
        return nullptr;
    std::string path = CF::stringToUTF8(filePath);
    if (pathStyle == kCFURLHFSPathStyle) {
        std::optional<std::string> posix = CF::posixPathFromHFS(path);
        if (!posix)
            return nullptr;
        path = *posix;
    } else if (pathStyle != kCFURLPOSIXPathStyle) {
        return nullptr;
    }
    // An empty path would otherwise resolve to the working directory.
    if (path.empty())
        return nullptr;
    return CF::makeFileURL(path, isDirectory);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory) {
    if (!buffer || bufLen <= 0)
        return nullptr;
    std::string path(reinterpret_cast<const char*>(buffer), static_cast<size_t>(bufLen));
    // The buffer may hold a C string with bytes after its terminator; only the part before the
    // first NUL counts.
    if (path.find('\0') != std::string::npos)
        path.resize(path.find('\0'));
    return path.empty() ? nullptr : CF::makeFileURL(path, isDirectory);
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef urlString, CFURLRef) {
    if (!CF::string(urlString))
        return nullptr;
    std::string text = CF::stringToUTF8(urlString);
    constexpr std::string_view scheme = "file://";
    if (text.compare(0, scheme.size(), scheme) != 0)
        return CF::toRef<CFURLRef>(new CF::URL(text, std::nullopt, text.ends_with('/')));
    std::string_view rest = std::string_view(text).substr(scheme.size());
    // Only the host name is removed, so the slash that starts the path stays: "localhost/a"
    // becomes "/a". Any other host leaves text without a leading slash and is refused below.
    if (rest.starts_with("localhost/"))
        rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/'))
        return nullptr;
    std::optional<std::string> path = CF::percentUnescape(rest);
    // "%00" decodes to a NUL, which would cut the path short wherever it is used as a C string.
    if (!path || path->find('\0') != std::string::npos)
        return nullptr;
    // The trailing slash is read from the original text, because makeFileURL strips it from the
    // path.
    return CF::makeFileURL(*path, rest.ends_with('/'));
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory) {
    const CF::URL* u = CF::url(url);
    if (!u || !u->path() || !CF::string(pathComponent))
        return nullptr;
    std::string base = *u->path();
    if (base != "/")
        base += "/";
    return CF::makeFileURL(base + CF::stringToUTF8(pathComponent), isDirectory);
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
    const CF::URL* u = CF::url(url);
    if (!u || !u->path())
        return nullptr;
    const std::string& path = *u->path();
    size_t slash = path.rfind('/');
    // "/a/b" gives "/a", while "/a" and "/" both give "/", so the root is its own parent.
    std::string parent = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    return CF::makeFileURL(parent, true);
}

CFStringRef CFURLGetString(CFURLRef url) {
    const CF::URL* u = CF::url(url);
    return u ? u->string() : nullptr;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle) {
    const CF::URL* u = CF::url(url);
    if (!u || !u->path())
        return nullptr;
    std::string path = *u->path();
    if (pathStyle == kCFURLHFSPathStyle) {
        std::optional<std::string> hfs = CF::hfsPathFromPOSIX(path);
        if (!hfs)
            return nullptr;
        path = *hfs;
    } else if (pathStyle != kCFURLPOSIXPathStyle) {
        return nullptr;
    }
    return CF::makeString(CF::decodeUTF8(path).value_or(std::u16string()));
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
    const CF::URL* u = CF::url(url);
    if (!u || !u->path() || !buffer || maxBufLen <= 0)
        return false;
    const std::string& path = *u->path();
    // The terminator needs a byte as well: "/tmp" has 4 bytes and needs a buffer of at least 5. On
    // failure the buffer is left untouched.
    if (static_cast<CFIndex>(path.size()) >= maxBufLen)
        return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

Boolean CFURLHasDirectoryPath(CFURLRef url) {
    const CF::URL* u = CF::url(url);
    return u && u->isDirectory();
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url) {
    const CF::URL* u = CF::url(url);
    if (!u || !u->path())
        return nullptr;
    const std::string& path = *u->path();
    // The root has nothing after its slash, so without this case its last component would be
    // empty.
    std::string last = path == "/" ? "/" : path.substr(path.rfind('/') + 1);
    return CF::makeString(CF::decodeUTF8(last).value_or(std::u16string()));
}

CFStringRef CFURLCopyPathExtension(CFURLRef url) {
    const CF::URL* u = CF::url(url);
    if (!u || !u->path())
        return nullptr;
    const std::string& path = *u->path();
    std::string last = path.substr(path.rfind('/') + 1);
    size_t dot = last.rfind('.');
    // "a.tar.gz" gives "gz"; "name", ".profile" and "name." have no extension and return null.
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size())
        return nullptr;
    return CF::makeString(CF::decodeUTF8(last.substr(dot + 1)).value_or(std::u16string()));
}
