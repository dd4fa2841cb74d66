// The framework's parts that a window test cannot pin down: the dialog-unit
// arithmetic, the image list's mask, the themed button's drawing, where the
// help page is looked for.

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "DialogUnits.h"
#include "Help.h"
#include "ImageList.h"
#include "Pictures.h"
#include "ResourceIds.h"
#include "ThemedPushButton.h"

namespace {

constexpr QRgb kSilver = qRgb(192, 192, 192);

// A palette of known colours, so that each drawn pixel has one right value.
constexpr QRgb kFace = qRgb(212, 208, 200);
constexpr QRgb kHighlight = qRgb(0, 0, 200);
constexpr QRgb kText = qRgb(0, 0, 0);

QPalette KnownPalette() {
  QPalette palette;
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Button, QColor(kFace));
    palette.setColor(group, QPalette::Highlight, QColor(kHighlight));
    palette.setColor(group, QPalette::ButtonText, QColor(kText));
  }
  return palette;
}

// Each channel within one unit of the expected one (Qt rounds blends its own way).
bool Near(QRgb actual, QRgb expected) {
  return qAlpha(actual) == qAlpha(expected) && std::abs(qRed(actual) - qRed(expected)) <= 1 &&
         std::abs(qGreen(actual) - qGreen(expected)) <= 1 && std::abs(qBlue(actual) - qBlue(expected)) <= 1;
}

QByteArray Describe(QRgb pixel) {
  return QByteArray::number(qRed(pixel)) + "," + QByteArray::number(qGreen(pixel)) + "," +
         QByteArray::number(qBlue(pixel)) + "," + QByteArray::number(qAlpha(pixel));
}

QImage Render(framework::ThemedPushButton& button) {
  QImage image(button.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  button.render(&image);
  return image;
}

}  // namespace

class FrameworkTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogUnitsScaleByTheFontsCharacterCell_data();
  void dialogUnitsScaleByTheFontsCharacterCell();
  void dialogUnitsComeFromTheFont();
  void imageListMasksSilverAndCutsTheStrip();
  void buttonImageSixteenIsTheGreenPlaySymbol();
  void themedButtonDrawsIconLeftAndCaptionBeside();
  void themedButtonFillsWhilePressedAndShowsFocus();
  void helpPageBesideTheProgramThenUnderShare_data();
  void helpPageBesideTheProgramThenUnderShare();
};

void FrameworkTest::dialogUnitsScaleByTheFontsCharacterCell_data() {
  QTest::addColumn<int>("charWidth");
  QTest::addColumn<int>("charHeight");
  QTest::addColumn<QRect>("dlu");
  QTest::addColumn<QRect>("pixels");
  // Tahoma 8 pt at 96 dpi: 6 x 13.
  QTest::newRow("Generate button") << 6 << 13 << QRect(198, 306, 53, 14) << QRect(297, 497, 80, 23);
  QTest::newRow("whole main window") << 6 << 13 << QRect(0, 0, 259, 327) << QRect(0, 0, 389, 531);
  QTest::newRow("a one-unit line") << 7 << 16 << QRect(7, 20, 244, 1) << QRect(12, 40, 427, 2);
  QTest::newRow("zero") << 7 << 16 << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0);
}

void FrameworkTest::dialogUnitsScaleByTheFontsCharacterCell() {
  QFETCH(int, charWidth);
  QFETCH(int, charHeight);
  QFETCH(QRect, dlu);
  QFETCH(QRect, pixels);
  const framework::DialogUnits units(charWidth, charHeight);
  QCOMPARE(units.ToPixels(framework::DluRect{dlu.x(), dlu.y(), dlu.width(), dlu.height()}), pixels);
}

void FrameworkTest::dialogUnitsComeFromTheFont() {
  const QFont font = framework::DialogFont("MS Shell Dlg", 8);
  const framework::DialogUnits units = framework::DialogUnits::ForFont(font);
  const QFontMetrics metrics(font);
  QCOMPARE(units.charHeight(), metrics.height());
  // The average letter width, within the rounding of the 52-letter average.
  const double average =
      metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52.0;
  QVERIFY2(std::abs(units.averageCharWidth() - average) <= 0.5 + 1e-9,
           qPrintable(QStringLiteral("%1 against %2").arg(units.averageCharWidth()).arg(average)));
  QVERIFY(units.averageCharWidth() > 0);
}

void FrameworkTest::imageListMasksSilverAndCutsTheStrip() {
  QImage strip(6, 2, QImage::Format_RGB888);
  strip.fill(kSilver);
  strip.setPixel(0, 0, qRgb(255, 0, 0));      // image 0
  strip.setPixel(5, 1, qRgb(0, 0, 255));      // image 2
  strip.setPixel(3, 0, qRgb(192, 192, 193));  // near silver is not silver
  framework::ImageList list;
  QVERIFY(list.Create(2, 2, framework::kImageListColor24 | framework::kImageListMask, 9, 1));
  QCOMPARE(list.Add(strip, kSilver), 0);
  QCOMPARE(list.ImageCount(), 3);
  QCOMPARE(list.Image(0).pixel(0, 0), qRgba(255, 0, 0, 255));
  QCOMPARE(qAlpha(list.Image(0).pixel(1, 0)), 0);
  QCOMPARE(list.Image(1).pixel(1, 0), qRgba(192, 192, 193, 255));
  QCOMPARE(list.Image(2).pixel(1, 1), qRgba(0, 0, 255, 255));
  QCOMPARE(qAlpha(list.Image(2).pixel(0, 0)), 0);
  QVERIFY(list.ExtractIcon(3).isNull());
}

void FrameworkTest::buttonImageSixteenIsTheGreenPlaySymbol() {
  const QImage strip = LoadBitmapResource(IDB_BUTTON_IMAGES);
  QCOMPARE(strip.size(), QSize(304, 16));
  framework::ImageList list;
  list.Create(16, 16, framework::kImageListColor24 | framework::kImageListMask, 9, 1);
  QCOMPARE(list.Add(strip, kSilver), 0);
  QCOMPARE(list.ImageCount(), 19);
  const QImage play = list.ExtractIcon(16).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(qAlpha(play.pixel(0, 0)), 0);  // the silver corner is transparent
  // Green at the left of the square, white inside the triangle, as the
  // committed bitmap holds them at x = 16·16 + 3 and + 7.
  QCOMPARE(play.pixel(3, 8), qRgba(33, 165, 33, 255));
  QCOMPARE(play.pixel(7, 8), qRgba(255, 255, 255, 255));
}

void FrameworkTest::themedButtonDrawsIconLeftAndCaptionBeside() {
  framework::ThemedPushButton button(QStringLiteral("Generate"));
  button.setPalette(KnownPalette());
  button.resize(80, 23);
  QImage green(16, 16, QImage::Format_ARGB32);
  green.fill(qRgb(0, 160, 0));
  button.SetButtonIcon(QIcon(QPixmap::fromImage(green)), QSize(16, 16));
  button.SetExtendedStyle(framework::kButtonFocusRect | framework::kButtonHighlight);

  const QRect icon = button.IconRect();
  QCOMPARE(icon.size(), QSize(16, 16));
  QVERIFY(icon.left() > 0 && icon.left() <= 6);
  QVERIFY(std::abs(icon.center().y() - QRect(0, 0, 80, 23).center().y()) <= 1);  // centred vertically
  QCOMPARE(button.CaptionRect(), QRect(icon.right() + 1, 0, 80 - icon.right() - 1, 23));

  // Idle, the icon is drawn at 60 % over the face: 0.6·(0, 160, 0) + 0.4·(212, 208, 200).
  const QRgb centre = Render(button).pixel(icon.center());
  QVERIFY2(Near(centre, qRgb(85, 179, 80)), Describe(centre));
  // Pressed, the icon shows at full strength.
  button.setDown(true);
  QCOMPARE(Render(button).pixel(icon.center()), qRgb(0, 160, 0));
}

void FrameworkTest::themedButtonFillsWhilePressedAndShowsFocus() {
  QWidget window;
  auto* button = new framework::ThemedPushButton(QStringLiteral("Go"), &window);
  button->setPalette(KnownPalette());
  auto* other = new QPushButton(QStringLiteral("Other"), &window);
  button->setGeometry(0, 0, 80, 23);
  other->setGeometry(0, 30, 80, 23);
  button->SetExtendedStyle(framework::kButtonFocusRect | framework::kButtonHighlight);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  other->setFocus();

  const QPoint inside(6, 12);  // away from caption and edges
  const QRgb idleFill = Render(*button).pixel(inside);
  // Not pressed: the face, or under the pointer (the offscreen platform may
  // start it there) 25 % highlight and 75 % white.
  QVERIFY2(Near(idleFill, button->underMouse() ? qRgb(191, 191, 241) : kFace), Describe(idleFill));
  // Pressed: 55 % highlight, 45 % white, (0.45·255, 0.45·255, 0.55·200 + 0.45·255).
  button->setDown(true);
  const QRgb pressedFill = Render(*button).pixel(inside);
  button->setDown(false);
  QVERIFY2(Near(pressedFill, qRgb(115, 115, 225)), Describe(pressedFill));

  // The focus rectangle: dotted in the text colour, two pixels inside the edge.
  const QImage unfocused = Render(*button);
  button->setFocus();
  QTRY_VERIFY(button->hasFocus());
  const QImage focused = Render(*button);
  int dots = 0;
  for (int x = 3; x < 77; ++x) {
    QVERIFY2(unfocused.pixel(x, 2) == idleFill, Describe(unfocused.pixel(x, 2)));
    QVERIFY2(focused.pixel(x, 2) == kText || focused.pixel(x, 2) == idleFill, Describe(focused.pixel(x, 2)));
    dots += focused.pixel(x, 2) == kText ? 1 : 0;
  }
  QVERIFY2(dots >= 74 / 3 && dots <= 2 * 74 / 3, QByteArray::number(dots));  // dotted, not solid
  QCOMPARE(focused.pixel(1, 1), unfocused.pixel(1, 1));
}

void FrameworkTest::helpPageBesideTheProgramThenUnderShare_data() {
  QTest::addColumn<QString>("besideKind");  // "", "file" or "folder"
  QTest::addColumn<bool>("installed");
  QTest::addColumn<QString>("expected");
  QTest::newRow("build tree: beside only") << "file" << false << "bin/Varnholt.html";
  QTest::newRow("installed: under share only") << "" << true << "share/varnholt/Varnholt.html";
  QTest::newRow("both: beside wins") << "file" << true << "bin/Varnholt.html";
  QTest::newRow("a folder beside is no page") << "folder" << true << "share/varnholt/Varnholt.html";
  QTest::newRow("neither: beside, to report") << "" << false << "bin/Varnholt.html";
}

void FrameworkTest::helpPageBesideTheProgramThenUnderShare() {
  QFETCH(QString, besideKind);
  QFETCH(bool, installed);
  QFETCH(QString, expected);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QDir prefix(root.path());
  QVERIFY(prefix.mkpath(QStringLiteral("bin")) && prefix.mkpath(QStringLiteral("share/varnholt")));
  const auto touch = [&](const QString& relative) {
    QFile file(prefix.filePath(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
  };
  if (besideKind == QStringLiteral("file")) touch(QStringLiteral("bin/Varnholt.html"));
  if (besideKind == QStringLiteral("folder")) QVERIFY(prefix.mkpath(QStringLiteral("bin/Varnholt.html")));
  if (installed) touch(QStringLiteral("share/varnholt/Varnholt.html"));

  // The program file itself need not exist: only its folder and name count.
  QCOMPARE(framework::HelpPageFor(prefix.filePath(QStringLiteral("bin/Varnholt"))), prefix.filePath(expected));
}

QTEST_MAIN(FrameworkTest)
#include "FrameworkTest.moc"
