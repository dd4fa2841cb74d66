#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <vector>

namespace framework {

// Creation flags with their classic values.
inline constexpr unsigned kImageListMask = 0x0001;
inline constexpr unsigned kImageListColor24 = 0x0018;

// Equal-sized images cut from a strip; pixels of the mask colour turn transparent.
class ImageList {
 public:
  bool Create(int width, int height, unsigned flags, int initialCount, int growBy);
  // Adds every image of `strip` (left to right); the index of the first, or -1.
  int Add(const QImage& strip, QRgb maskColor);
  QIcon ExtractIcon(int index) const;
  QImage Image(int index) const;
  int ImageCount() const { return static_cast<int>(images_.size()); }

 private:
  QSize size_;
  bool masked_ = false;
  std::vector<QImage> images_;
};

}  // namespace framework
