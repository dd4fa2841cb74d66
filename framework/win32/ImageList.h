#pragma once

#include <windows.h>
#include <commctrl.h>

namespace framework {

// A comctl32 image list that lives as long as its owner.
class ImageList {
 public:
  ImageList() = default;
  ~ImageList();
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  bool Create(int width, int height, unsigned flags, int initialCount, int growBy);
  // Adds every image of `strip` (left to right), `mask` turning transparent;
  // the index of the first, or -1. The list keeps its own copy.
  int Add(HBITMAP strip, COLORREF mask);
  // A new icon the caller owns (DestroyIcon).
  HICON ExtractIcon(int index) const;
  int ImageCount() const;
  HIMAGELIST Handle() const { return list_; }

 private:
  HIMAGELIST list_ = nullptr;
};

}  // namespace framework
