// Whether the Finder stand-in has somewhere to show windows.
#pragma once

// A display is present when the session names one (DISPLAY, WAYLAND_DISPLAY) or Qt is told
// which platform to draw on (QT_QPA_PLATFORM, offscreen among them).
bool displayIsPresent();
