/*
 * Searches the window tree of the X display for a title, again and again until it turns up or time
 * runs out, then sends that window a WM_DELETE_WINDOW client message. The program gets the request
 * a window manager would send and decides itself how to end. Success means the message was sent,
 * not that the window has closed.
 */
#include "tests/reliability/window_closer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace kolumo_test {

namespace {

// The window below `parent` (itself included) whose name is `title`, or 0.
Window FindByTitle(Display* display, Window parent, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, parent, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match) return parent;
  }
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A window that cannot be queried counts as having no match below it.
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i)
    found = FindByTitle(display, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

bool AskToClose(const std::string& title, std::string& why) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    why = "cannot open the X display (is DISPLAY set?)";
    return false;
  }
  Window window = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The search comes before the clock is read, so a window that appears during the last sleep is
  // still found.
  while (!(window = FindByTitle(display, DefaultRootWindow(display), title)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!window) {
    why = "no window titled \"" + title + "\" on the display";
    XCloseDisplay(display);
    return false;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events it selected.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return true;
}

}  // namespace kolumo_test
