// The user's folders as the XDG user-dirs settings name them
// ($XDG_CONFIG_HOME/user-dirs.dirs, ~/.config by default).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The folder set for key ("XDG_DESKTOP_DIR"), or nothing when the settings don't set it to a
// usable path ("$HOME/..." or an absolute path).
std::optional<std::string> XDGUserDirectory(std::string_view key, const std::string& home);
