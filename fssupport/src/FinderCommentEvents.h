// The two comment events in the Apple Event build syntax. The first argument is the item's
// specifier, the second (write only) the comment text.
#pragma once

inline constexpr const char* kReadCommentFormat =
    "'----':obj {form:prop,want:type(prop),seld:type(comt),from:(@)}";
inline constexpr const char* kWriteCommentFormat =
    "'----':obj {form:prop,want:type(prop),seld:type(comt),from:(@)},data:(@)";
