#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <string_view>

#include "DialogTemplate.h"

namespace framework {

// The dialog's font; a face the system lacks ("MS Shell Dlg" off Windows)
// falls back to the system's sans-serif face at the same size.
QFont DialogFont(std::string_view faceName, int pointSize);

// Dialog units to pixels: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height.
class DialogUnits {
 public:
  DialogUnits(int averageCharWidth, int charHeight);
  static DialogUnits ForFont(const QFont& font);

  int averageCharWidth() const { return averageCharWidth_; }
  int charHeight() const { return charHeight_; }

  int ToPixelsX(int dluX) const;
  int ToPixelsY(int dluY) const;
  QRect ToPixels(const DluRect& rect) const;
  QSize ToPixels(int dluWidth, int dluHeight) const;

 private:
  int averageCharWidth_;
  int charHeight_;
};

}  // namespace framework
