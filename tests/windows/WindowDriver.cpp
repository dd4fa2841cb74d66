/*
 * Finds, reads and operates the windows of another thread by polling: the waits look again every
 * 20 ms and give up after 20 s. A search lists the thread's top-level windows through Match, which
 * answers in a Search on the caller's stack. Texts are read and set with SendMessageW, which
 * returns when the UI thread has handled the message; keys are queued, so a caller must wait for
 * their effect. RunWithDriver keeps the modal loop on the calling thread, runs the script on a
 * second one and turns a script's exception into a test failure.
 */
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "WideText.h"

namespace wintests {

namespace {

// Passed to Match through its LPARAM. `caption` may be null when `anyOwned` is set, because it is
// not read then.
struct Search {
  const std::wstring* caption;
  HWND owner;
  bool anyOwned;
  HWND found;
};

// Called for one top-level window at a time: TRUE goes on to the next, FALSE stops the listing, so
// the first match is kept.
BOOL CALLBACK Match(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  if (!IsWindowVisible(window)) return TRUE;
  const HWND owner = GetWindow(window, GW_OWNER);
  if (search->anyOwned) {
    // A box over the window: owned by it, or a dialog of its thread besides it.
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    // "#32770" is the system's class for dialogs and message boxes. The main window is itself a
    // dialog of that class, so it is excluded by its handle.
    if (window == search->owner || (owner != search->owner && std::wstring(className) != L"#32770")) return TRUE;
  } else {
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    // The owner must match too: it tells the main window, which has none, from an owned dialog
    // with the same caption.
    if (*search->caption != caption || owner != search->owner) return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

HWND WindowDriver::WaitForWindow(const std::wstring& caption, HWND owner) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    Search search{&caption, owner, false, nullptr};
    EnumThreadWindows(uiThread_, Match, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("no window \"" + varnholt::win32::Utf8FromWide(caption) + "\" came");
}

HWND WindowDriver::WaitForOwnedDialog(HWND owner) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    Search search{nullptr, owner, true, nullptr};
    EnumThreadWindows(uiThread_, Match, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("no box came over the window");
}

void WindowDriver::WaitUntilGone(HWND window) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (IsWindow(window) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (IsWindow(window)) throw std::runtime_error("the window stayed open");
}

std::string WindowDriver::Text(HWND window) {
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // One more than the length, as WM_GETTEXT counts the closing null in the buffer size but not in
  // its answer: "317" needs 4 and gives 3.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return varnholt::win32::Utf8FromWide(text);
}

std::string WindowDriver::MessageBoxText(HWND box) {
  // The message box's text is the static control numbered 0xFFFF.
  return Text(GetDlgItem(box, 0xFFFF));
}

void WindowDriver::SetText(HWND control, const std::string& utf8) {
  const std::wstring wide = varnholt::win32::WideFromUtf8(utf8).value_or(L"");
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void WindowDriver::Key(HWND target, WPARAM virtualKey) {
  if (target == nullptr) throw std::runtime_error("no window to press a key in");
  // Posted, not sent, so that the key passes through the modal loop and its dialog keys. The 1 is
  // the repeat count; the release adds the two top bits, "was down" and "going up".
  PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
  PostMessageW(target, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

void WindowDriver::TypeKey(HWND window, WORD virtualKey) const {
  // SendInput reaches whatever window has the focus, so the focus must be there first.
  FocusIn(window);
  INPUT keys[2] = {};
  for (INPUT& key : keys) {
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = virtualKey;
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  if (SendInput(2, keys, sizeof(INPUT)) != 2) throw std::runtime_error("the keyboard input was refused");
}

void WindowDriver::Focus(HWND dialog, HWND control) {
  // TRUE says that the WPARAM is a control's handle. The dialog then moves the focus itself, which
  // SetFocus could not do from another thread.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

HWND WindowDriver::FocusedWindow() const {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the size is set beforehand.
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(uiThread_, &info) ? info.hwndFocus : nullptr;
}

HWND WindowDriver::FocusIn(HWND window) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    HWND focus = FocusedWindow();
    if (focus != nullptr && (focus == window || IsChild(window, focus))) return focus;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("the focus did not come to \"" + Text(window) + "\"");
}

bool WindowDriver::WaitForFocus(HWND window) const {
  return WaitFor([&] { return FocusedWindow() == window; });
}

bool WindowDriver::WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Asked once more, so a condition that came true during the last pause still counts. `done` must
  // therefore bear repeated calls.
  return done();
}

INT_PTR RunWithDriver(const std::function<INT_PTR()>& run, const std::function<void(WindowDriver&)>& script) {
  WindowDriver driver(GetCurrentThreadId());
  std::string failure;
  std::thread scriptThread([&] {
    try {
      script(driver);
    } catch (const std::exception& error) {
      failure = error.what();
      // End whatever is open: Cancel to every window, boxes first, at last the dialog.
      for (int i = 0; i < 10; ++i) {
        // Ten rounds of 200 ms, as a box must close before the window below it can. Without this
        // the modal run would not return and the join would wait for good.
        EnumThreadWindows(
            driver.Thread(),
            [](HWND window, LPARAM) {
              if (IsWindowVisible(window)) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
              return TRUE;
            },
            0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
  });
  const INT_PTR result = run();
  // Joined before `failure` is read, so the string needs no lock.
  scriptThread.join();
  if (!failure.empty()) ADD_FAILURE() << failure;
  return result;
}

}  // namespace wintests
