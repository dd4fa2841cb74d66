// varnholt-display-check: exits 0 when the window could open its display, 1
// with the reason on standard output when it could not. ./run asks it first:
// Qt, failing to connect, ends with a message that points at reinstalling.
//
// The window's only platform plugin here is Qt's xcb one, so the question is
// whether libxcb reaches the X server DISPLAY names, asked as Qt asks it. libxcb
// is loaded at run time: it is there wherever Qt's xcb plugin is, and its
// headers need not be.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Connection;
using Connect = Connection* (*)(const char* display, int* screen);
using HasError = int (*)(Connection*);
using Disconnect = void (*)(Connection*);

// libxcb's error codes (xcb.h), as a reader of ./run's line can act on them.
std::string Why(int error) {
  switch (error) {
    case 5: return "it is not a display name such as :0";
    case 6: return "the X server has no such screen";
    default: return "no X server answers there, or it refuses this user";
  }
}

}  // namespace

int main() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::puts("DISPLAY is not set");
    return 1;
  }
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) {
    std::printf("libxcb, which the window needs for DISPLAY '%s', cannot be loaded: %s\n", display, dlerror());
    return 1;
  }
  const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
    std::puts("libxcb.so.1 lacks xcb_connect");
    return 1;
  }
  Connection* connection = connect(nullptr, nullptr);
  const int error = hasError(connection);
  disconnect(connection);  // also frees a connection that failed
  if (error != 0) {
    std::printf("DISPLAY is '%s', which cannot be reached: %s\n", display, Why(error).c_str());
    return 1;
  }
  return 0;
}
