/*
 * Cuts picture strips into equal tiles and hands them out as images or icons. Create sets the tile
 * size and whether a mask colour applies, and must succeed before Add accepts a strip.
 */
#include "ImageList.h"

#include <algorithm>

namespace framework {

bool ImageList::Create(int width, int height, unsigned flags, int initialCount, int /*growBy*/) {
  // A refused size leaves the existing list untouched.
  if (width <= 0 || height <= 0) return false;
  size_ = QSize(width, height);
  masked_ = (flags & kImageListMask) != 0;
  images_.clear();
  images_.reserve(static_cast<std::size_t>(std::max(initialCount, 0)));
  return true;
}

int ImageList::Add(const QImage& strip, QRgb maskColor) {
  if (size_.isEmpty() || strip.isNull() || strip.height() < size_.height()) return -1;
  // Counts whole tiles: a strip 50 wide with tiles of 16 gives 3, and the last 2 columns are
  // dropped.
  const int count = strip.width() / size_.width();
  if (count == 0) return -1;
  const int first = ImageCount();
  // This format stores one QRgb per pixel, which the mask loop below relies on.
  const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
  for (int i = 0; i < count; ++i) {
    QImage image = argb.copy(i * size_.width(), 0, size_.width(), size_.height());
    if (masked_) {
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
          // Alpha is left out of the comparison, so the mask colour matches whatever alpha either
          // side carries.
          if ((line[x] & 0x00FFFFFFu) == (maskColor & 0x00FFFFFFu)) line[x] = qRgba(0, 0, 0, 0);
        }
      }
    }
    images_.push_back(std::move(image));
  }
  return first;
}

QImage ImageList::Image(int index) const {
  if (index < 0 || index >= ImageCount()) return {};
  return images_[static_cast<std::size_t>(index)];
}

QIcon ImageList::ExtractIcon(int index) const {
  const QImage image = Image(index);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace framework
