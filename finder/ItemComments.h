// Finder comments as the Finder stand-in keeps them: in the item's extended attribute
// "user.xdg.comment", UTF-8, the attribute other Linux file managers read. An item without the
// attribute has the empty comment; setting the empty comment removes the attribute.
#pragma once

#include "CarbonCore/MacTypes.h"

#include <string>

inline constexpr const char* kCommentAttributeName = "user.xdg.comment";

// The comment of the item itself (a symbolic link's own, not its target's).
OSErr readItemComment(const std::string& path, std::string* utf8);
OSErr writeItemComment(const std::string& path, const std::string& utf8);
