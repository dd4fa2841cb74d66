/*
 * Keeps a button's icon and the one-image list made from it, and sends that list to the attached
 * window. Attach has to come before SetButtonIcon: without a window the icon and list are stored,
 * but nothing sends them later.
 */
#include "ThemedPushButton.h"

namespace framework {

ThemedPushButton::~ThemedPushButton() {
  if (images_ != nullptr) ImageList_Destroy(images_);
  if (icon_ != nullptr) DestroyIcon(icon_);
}

void ThemedPushButton::SetButtonIcon(HICON icon, SIZE size, bool redraw) {
  if (icon_ != nullptr) DestroyIcon(icon_);
  icon_ = icon;
  if (images_ != nullptr) ImageList_Destroy(images_);
  images_ = ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 1, 0);
  // With a null icon the list stays empty, and the button is still given that empty list.
  if (images_ != nullptr && icon != nullptr) ImageList_AddIcon(images_, icon);
  if (button_ == nullptr) return;
  BUTTON_IMAGELIST list{};
  list.himl = images_;
  list.margin = RECT{4, 0, 0, 0};
  list.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
  if (SendMessageW(button_, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list)) == FALSE) {
    // Without visual styles: the classic button shows the icon alone.
    SendMessageW(button_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  }
  if (redraw) InvalidateRect(button_, nullptr, TRUE);
}

void ThemedPushButton::SetExtendedStyle(unsigned style, bool redraw) {
  extendedStyle_ = style;
  if (redraw && button_ != nullptr) InvalidateRect(button_, nullptr, TRUE);
}

}  // namespace framework
