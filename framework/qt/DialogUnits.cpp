#include "DialogUnits.h"

#include <QFontMetrics>
#include <QString>
#include <cmath>

namespace framework {

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MultiplyDivideRounded(int a, int b, int c) { return static_cast<int>(std::lround(static_cast<double>(a) * b / c)); }

}  // namespace

QFont DialogFont(std::string_view faceName, int pointSize) {
  QFont font(QString::fromUtf8(faceName.data(), static_cast<qsizetype>(faceName.size())), pointSize);
  // Without the face, font matching takes the system's sans-serif face.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

DialogUnits::DialogUnits(int averageCharWidth, int charHeight)
    : averageCharWidth_(averageCharWidth), charHeight_(charHeight) {}

DialogUnits DialogUnits::ForFont(const QFont& font) {
  // The average over the 52 letters, rounded: the measure dialog units are defined on.
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return DialogUnits((letters / 26 + 1) / 2, metrics.height());
}

int DialogUnits::ToPixelsX(int dluX) const { return MultiplyDivideRounded(dluX, averageCharWidth_, 4); }

int DialogUnits::ToPixelsY(int dluY) const { return MultiplyDivideRounded(dluY, charHeight_, 8); }

QRect DialogUnits::ToPixels(const DluRect& rect) const {
  return QRect(ToPixelsX(rect.x), ToPixelsY(rect.y), ToPixelsX(rect.width), ToPixelsY(rect.height));
}

QSize DialogUnits::ToPixels(int dluWidth, int dluHeight) const {
  return QSize(ToPixelsX(dluWidth), ToPixelsY(dluHeight));
}

}  // namespace framework
