#pragma once

// Drives a modal dialog of the Win32 backend from a second thread, through
// window messages only, as a user at the keyboard would: the dialog's own
// modal loop (and so the system's dialog manager) handles every key.

#include <windows.h>

#include <functional>
#include <string>

namespace wintests {

class WindowDriver {
 public:
  explicit WindowDriver(DWORD uiThread) : uiThread_(uiThread) {}

  // The first visible top-level window of the UI thread with `caption` and no
  // owner, or owned by `owner`; waits up to 20 s and throws when none comes.
  HWND WaitForWindow(const std::wstring& caption, HWND owner = nullptr) const;
  // A message box or dialog that `owner` has opened.
  HWND WaitForOwnedDialog(HWND owner) const;
  // Until `window` is destroyed, not merely hidden: a closing box keeps the
  // focus for a moment after it has gone from the screen.
  void WaitUntilGone(HWND window) const;

  static std::string Text(HWND window);
  static std::string MessageBoxText(HWND box);
  static void SetText(HWND control, const std::string& utf8);
  // WM_KEYDOWN and WM_KEYUP, posted to `target` as the keyboard would. Throws
  // for no target: a null window would post to the driver's own thread.
  static void Key(HWND target, WPARAM virtualKey);
  // A key pressed on the keyboard (SendInput), once the focus is in `window`:
  // the way to F1, which the system turns into WM_HELP for the focused window.
  void TypeKey(HWND window, WORD virtualKey) const;
  // Moves the focus as Tab would (WM_NEXTDLGCTL).
  static void Focus(HWND dialog, HWND control);

  HWND FocusedWindow() const;
  // The focused window once it is `window` or one of its controls, within 20 s;
  // throws when the focus does not come there.
  HWND FocusIn(HWND window) const;
  // True once `window` has the focus, within 20 s.
  bool WaitForFocus(HWND window) const;
  // True once `done` answers true, within 20 s.
  static bool WaitFor(const std::function<bool()>& done);
  DWORD Thread() const { return uiThread_; }

 private:
  DWORD uiThread_;
};

// Runs `run` (a modal run) on this thread and `script` on a second one; the
// result of `run`. A script that throws has its failure recorded and the
// window ended with Esc presses.
INT_PTR RunWithDriver(const std::function<INT_PTR()>& run, const std::function<void(WindowDriver&)>& script);

}  // namespace wintests
