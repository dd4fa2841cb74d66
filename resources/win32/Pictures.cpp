/*
 * Loads icons and bitmaps by number from the resources of the program file that started the
 * process.
 */
#include "Pictures.h"

HICON LoadIconResource(int id) {
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// LR_CREATEDIBSECTION keeps the bitmap's own colours instead of converting them to the display's
// format.
HBITMAP LoadBitmapResource(int id) {
  return static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}
