#pragma once

#include <windows.h>
#include <commctrl.h>

namespace framework {

// Extended style bits of the themed button, with the kit's values.
inline constexpr unsigned kButtonFocusRect = 0x10;  // focus rectangle inside the edge
inline constexpr unsigned kButtonHighlight = 0x40;  // follows the pointer

// The Generate button on Windows: the dialog's own push button, drawn by the
// visual styles of comctl32 version 6 (the manifest asks for them), which
// highlight it under the pointer and while pressed and draw its focus
// rectangle. The icon goes in at the left margin through a one-image list
// (BCM_SETIMAGELIST), the caption centred in the space to its right.
class ThemedPushButton {
 public:
  ThemedPushButton() = default;
  ~ThemedPushButton();
  ThemedPushButton(const ThemedPushButton&) = delete;
  ThemedPushButton& operator=(const ThemedPushButton&) = delete;

  void Attach(HWND button) { button_ = button; }
  HWND Handle() const { return button_; }

  // Takes ownership of `icon`.
  void SetButtonIcon(HICON icon, SIZE size, bool redraw = true);
  void SetExtendedStyle(unsigned style, bool redraw = true);
  unsigned ExtendedStyle() const { return extendedStyle_; }
  HIMAGELIST Images() const { return images_; }

 private:
  HWND button_ = nullptr;
  HICON icon_ = nullptr;
  HIMAGELIST images_ = nullptr;
  unsigned extendedStyle_ = 0;
};

}  // namespace framework
