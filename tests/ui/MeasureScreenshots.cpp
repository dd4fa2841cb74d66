// The Measure dialog in a real window under Xvfb and a window manager, for a
// person's look: before and after a measure of a scan, saved as PNGs with the
// frame the window manager drew. Every label, check box and button shows its
// text whole in the dialog's font, as the main window's do.
// usage: measure_dialog_screenshots SCAN.png OUT_FOLDER

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <cstdio>

#include "CMeasureDialog.h"
#include "ResourceIds.h"
#include "WindowValues.h"

namespace {

int failures = 0;

void Fail(const QString& what) {
  std::fprintf(stderr, "error: %s\n", qPrintable(what));
  ++failures;
}

// The room a control's text needs against the room it has, in pixels.
void ExpectTextWhole(QWidget* control) {
  const QFontMetrics metrics(control->font());
  int needed = 0, room = control->contentsRect().width();
  QString text;
  if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && label->pixmap().isNull()) {
    text = label->text();
    needed = metrics.horizontalAdvance(text);
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    text = box->text();
    QStyleOptionButton option;
    option.initFrom(box);
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    needed = indicator + metrics.horizontalAdvance(text);
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    text = button->text();
    needed = metrics.horizontalAdvance(text) + 4;
  } else {
    return;
  }
  if (!text.isEmpty() && needed > room) {
    Fail(QStringLiteral("\"%1\" needs %2 pixels and has %3").arg(text).arg(needed).arg(room));
  }
}

void Shoot(QWidget& window, const QString& path) {
  QTest::qWait(300);  // the window manager's frame drawn
  const QRect frame = window.frameGeometry();
  const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (shot.isNull() || !shot.save(path)) Fail(QStringLiteral("the screenshot %1 was not saved").arg(path));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SCAN.png OUT_FOLDER\n", argv[0]);
    return 2;
  }
  const QString scan = QString::fromLocal8Bit(argv[1]);
  const QDir out(QString::fromLocal8Bit(argv[2]));
  if (!out.mkpath(QStringLiteral("."))) return 2;

  CMeasureDialog dialog{MeasureFields::Of(WindowValues{})};
  dialog.Create();
  if (!QTest::qWaitForWindowExposed(&dialog)) Fail(QStringLiteral("the dialog was not shown"));
  dialog.ControlAs<QLineEdit>(IDC_MEASURE_FILE)->setText(scan);
  dialog.ControlAs<QLineEdit>(IDC_MEASURE_SCANNER_SCALE)->setText(QStringLiteral("1"));
  dialog.ControlAs<QCheckBox>(IDC_MEASURE_SCAN)->setChecked(true);
  for (QWidget* control : dialog.Controls()) ExpectTextWhole(control);
  Shoot(dialog, out.filePath(QStringLiteral("measure-dialog-before.png")));

  QTest::mouseClick(dialog.ControlAs<QPushButton>(IDC_MEASURE_RUN), Qt::LeftButton);
  auto* results = dialog.ControlAs<QListWidget>(IDC_MEASURE_RESULTS);
  if (results->count() < 1 || !results->item(0)->text().startsWith(QStringLiteral("Page 1, sheet 1: matches"))) {
    Fail(QStringLiteral("the scan's first row is not a match: %1")
             .arg(results->count() > 0 ? results->item(0)->text() : QStringLiteral("no row")));
  }
  if (dialog.Picture().isNull()) Fail(QStringLiteral("no overlay is shown"));
  for (QWidget* control : dialog.Controls()) ExpectTextWhole(control);
  Shoot(dialog, out.filePath(QStringLiteral("measure-dialog-scan.png")));
  return failures == 0 ? 0 : 1;
}
