// tests/reliability/window_closer.h - clicks a window's close button, as far as the program can
// tell: the X server's window-manager protocol message WM_DELETE_WINDOW, sent to the top-level
// window with that title on $DISPLAY.
#pragma once

#include <string>

namespace kolumo_test {

// Waits up to ten seconds for a window titled `title` and asks it to close. False, with the
// reason in `why`, when there is no X server or no such window.
bool AskToClose(const std::string& title, std::string& why);

}  // namespace kolumo_test
