/*
 * Wraps one comctl32 image list handle, which Create replaces and the destructor frees; without a
 * list the other methods answer -1, null or 0.
 */
#include "ImageList.h"

namespace framework {

ImageList::~ImageList() {
  if (list_ != nullptr) ImageList_Destroy(list_);
}

bool ImageList::Create(int width, int height, unsigned flags, int initialCount, int growBy) {
  // The old list goes first, so a failed Create leaves no list at all.
  if (list_ != nullptr) ImageList_Destroy(list_);
  list_ = ImageList_Create(width, height, flags, initialCount, growBy);
  return list_ != nullptr;
}

int ImageList::Add(HBITMAP strip, COLORREF mask) {
  return list_ != nullptr && strip != nullptr ? ImageList_AddMasked(list_, strip, mask) : -1;
}

HICON ImageList::ExtractIcon(int index) const {
  return list_ != nullptr ? ImageList_GetIcon(list_, index, ILD_NORMAL) : nullptr;
}

int ImageList::ImageCount() const { return list_ != nullptr ? ImageList_GetImageCount(list_) : 0; }

}  // namespace framework
