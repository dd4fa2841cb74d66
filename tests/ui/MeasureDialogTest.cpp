// The Measure dialog on Qt, offscreen: opened from the main window's menu with
// its frames as nominal values, its fields, tab order and default button, a
// measure of a PDF and of a raster whose saved report is what framepages
// measure --json prints, and the overlay shown with the overlay file's pixels.

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "CFramePagesDialog.h"
#include "CMeasureDialog.h"
#include "ExternalTools.h"
#include "PdfReadBack.h"
#include "ResourceIds.h"
#include "TempFolder.h"
#include "WindowCatcher.h"
#include "WindowValues.h"

namespace {

// Every test document comes from the command-line program itself. A failed run ends the whole test
// program through qFatal, because QVERIFY needs a function that returns void. The file name is
// fixed, so a folder holds one such PDF at a time and a second call there writes to the same path.
std::filesystem::path WritePages(const testsupport::TempFolder& folder, int pages) {
  const std::filesystem::path pdf = folder.File("pages.pdf");
  const auto written = testsupport::RunProgram({FRAMEPAGES_PATH, "--pages", std::to_string(pages), "-o", pdf.string()});
  if (written.exitStatus != 0) qFatal("framepages did not write the pages: %s", written.standardError.c_str());
  return pdf;
}

// Renders only the first page, in gray at 300 dpi, so the single output name is enough. The path
// passed in is returned, which lets a caller chain this with WritePages.
std::filesystem::path RenderPng(const std::filesystem::path& pdf, const std::filesystem::path& png) {
  const auto gs =
      testsupport::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r300",
                               "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + png.string(), pdf.string()});
  if (gs.exitStatus != 0) qFatal("gs failed: %s", gs.standardError.c_str());
  return png;
}

// Runs the command-line measure and returns its standard output unchanged, because callers compare
// it byte for byte with a report saved by the dialog. Options such as --overlay take effect during
// this call too.
std::string MeasureJson(const std::vector<std::string>& extra) {
  std::vector<std::string> arguments{FRAMEPAGES_PATH, "measure", "--json"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return testsupport::RunProgram(arguments).standardOutput;
}

// Gives the dialog's own line edit, for typing as well as reading. Callers use the pointer
// unchecked, so the id must belong to a line edit of that dialog.
QLineEdit* Field(const framework::Dialog& dialog, int id) { return dialog.ControlAs<QLineEdit>(id); }

}  // namespace

// Each slot opens its own dialog, so no test depends on what another typed or measured. For
// reports and overlays the expected value comes from running framepages on the same input, not
// from stored files.
class MeasureDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void opensFromTheMainWindowsMenuWithItsFrames();
  void fieldsShowTheDefaultsAndMeasureIsTheDefaultButton();
  void tabMovesThroughTheFieldsInTemplateOrder();
  void aPdfsReportIsWhatFramepagesMeasurePrints();
  void aRastersReportAndOverlayAreWhatFramepagesMeasureWrites();
  void aFieldThatFailsItsCheckIsNamedAndFocused();
  void escInTheProgressDialogLeavesTheMeasureAndShowsNothing();

 private:
  // Builds the dialog from default window values unless others are given, and waits for it to
  // become active because the focus checks rely on that. A failed activation only warns, so tests
  // that don't look at the focus can still run.
  std::unique_ptr<CMeasureDialog> OpenDialog(const WindowValues& window = {}) {
    auto dialog = std::make_unique<CMeasureDialog>(MeasureFields::Of(window));
    dialog->Create();
    if (!QTest::qWaitForWindowActive(dialog.get())) qWarning("the dialog did not become active");
    // An hour outlasts any measure here, so no progress dialog comes up in the middle of a test.
    // The Esc test sets the delay back to zero.
    dialog->Core().SetProgressDelay(std::chrono::hours(1));
    return dialog;
  }
};

void MeasureDialogTest::opensFromTheMainWindowsMenuWithItsFrames() {
  WindowCatcher catcher;
  CFramePagesDialog window;
  window.Create();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  window.ControlAs<QLineEdit>(IDC_OUTER_WIDTH)->setText(QStringLiteral("210.5"));  // typed, not yet generated
  QString outerWidth, caption;
  // Both answers must be registered before the event is sent, since the menu and the dialog are
  // opened and closed within that one call. The entry is found by its full text, including the
  // ampersand, and Return then triggers it.
  catcher.Answer<QMenu>([](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->text() == QStringLiteral("&Measure a print...")) menu->setActiveAction(action);
    }
    QTest::keyClick(menu, Qt::Key_Return);
  });
  // The texts are copied out while the dialog is still open; the comparisons run only after Esc
  // has closed it.
  catcher.Answer<CMeasureDialog>([&](CMeasureDialog* measure) {
    outerWidth = Field(*measure, IDC_MEASURE_OUTER_WIDTH)->text();
    caption = measure->windowTitle();
    QTest::keyClick(measure, Qt::Key_Escape);
  });
  // Two pixels in from the left and bottom edges, to land on the window and not on a control: at a
  // height of 400 this is (2, 398).
  const QPoint background(2, window.height() - 2);
  QContextMenuEvent click(QContextMenuEvent::Mouse, background, window.mapToGlobal(background));
  QApplication::sendEvent(&window, &click);

  QVERIFY(catcher.AllAnswered());
  QCOMPARE(outerWidth, QStringLiteral("210.5"));
  QCOMPARE(caption, QStringLiteral("Measure a print"));
}

void MeasureDialogTest::fieldsShowTheDefaultsAndMeasureIsTheDefaultButton() {
  const auto dialog = OpenDialog();
  // The same defaults that OpenDialog passes on, so the expected texts follow them if they change.
  const WindowValues window;
  QCOMPARE(Field(*dialog, IDC_MEASURE_FILE)->text(), QString());
  QCOMPARE(Field(*dialog, IDC_MEASURE_TOLERANCE)->text(), QStringLiteral("0.05"));
  QCOMPARE(Field(*dialog, IDC_MEASURE_OUTER_HEIGHT)->text(), QString::number(window.outerHeight));
  QCOMPARE(Field(*dialog, IDC_MEASURE_OFFSET_X)->text(), QString::number(window.offsetX));
  QVERIFY(Field(*dialog, IDC_MEASURE_SCANNER_SCALE)->text().isEmpty());
  QVERIFY(Field(*dialog, IDC_MEASURE_DPI)->text().isEmpty());
  QVERIFY(!dialog->ControlAs<QCheckBox>(IDC_MEASURE_SCAN)->isChecked());
  QVERIFY(!dialog->ControlAs<QCheckBox>(IDC_MEASURE_TYPED_NOMINAL)->isChecked());
  QVERIFY(dialog->ControlAs<QPushButton>(IDC_MEASURE_RUN)->isDefault());
  QVERIFY(!dialog->ControlAs<QPushButton>(IDC_MEASURE_SAVE)->isEnabled());  // nothing to save yet
  // Retried, because the focus can arrive a little after the window is shown.
  QTRY_COMPARE(QApplication::focusWidget(), dialog->Control(IDC_MEASURE_FILE));
}

void MeasureDialogTest::tabMovesThroughTheFieldsInTemplateOrder() {
  // The list starts and ends with the file field, so it also checks that Tab wraps round.
  const auto dialog = OpenDialog();
  const QList<int> expected{IDC_MEASURE_FILE,          IDC_MEASURE_BROWSE,       IDC_MEASURE_SCAN,
                            IDC_MEASURE_SCANNER_SCALE, IDC_MEASURE_DPI,          IDC_MEASURE_TOLERANCE,
                            IDC_MEASURE_AGAINST,       IDC_MEASURE_DUPLEX,       IDC_MEASURE_TYPED_NOMINAL,
                            IDC_MEASURE_OUTER_WIDTH,   IDC_MEASURE_OUTER_HEIGHT, IDC_MEASURE_INNER_WIDTH,
                            IDC_MEASURE_INNER_HEIGHT,  IDC_MEASURE_OFFSET_X,     IDC_MEASURE_OFFSET_Y,
                            IDC_MEASURE_RUN,           IDC_MEASURE_RESULTS,      IDC_MEASURE_FILE};
  // The Save button waits for a report; Close is the last stop before the rows.
  QTRY_COMPARE(QApplication::focusWidget(), dialog->Control(IDC_MEASURE_FILE));
  QList<int> visited;
  // Maps a widget back to its template id by comparing pointers. A widget that is no template
  // control gives -1, which then shows up in the compared list.
  const auto idOf = [&dialog](QWidget* widget) {
    for (const auto& control : dialog->Template().controls) {
      if (dialog->Control(control.id) == widget) return control.id;
    }
    return -1;
  };
  visited.append(idOf(QApplication::focusWidget()));
  // One id is already in the list, so 17 more are needed; with Close passed once that takes 18
  // Tabs. The limit on steps ends the loop if the focus stays on the skipped button, where the
  // list would stop growing.
  for (qsizetype step = 1; visited.size() < expected.size(); ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const int id = idOf(QApplication::focusWidget());
    // Close is left out of the list, so its place in the order is not checked here.
    if (id != framework::kCancelButtonId) visited.append(id);
    if (step > 40) break;
  }
  QCOMPARE(visited, expected);
}

void MeasureDialogTest::aPdfsReportIsWhatFramepagesMeasurePrints() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const auto pdf = WritePages(folder, 2);
  const auto dialog = OpenDialog();
  Field(*dialog, IDC_MEASURE_FILE)->setText(QString::fromStdString(pdf.string()));
  // Differs from the default 0.05, so the comparison below also shows that the typed tolerance
  // reaches the measure. The command line must be given the same value.
  Field(*dialog, IDC_MEASURE_TOLERANCE)->setText(QStringLiteral("0.1"));
  QTest::keyClick(Field(*dialog, IDC_MEASURE_FILE), Qt::Key_Return);  // the default button

  QVERIFY(catcher.Messages().empty());
  auto* results = dialog->ControlAs<QListWidget>(IDC_MEASURE_RESULTS);
  QCOMPARE(results->count(), 2);
  QVERIFY(results->item(0)->text().startsWith(QStringLiteral("Page 1, sheet 1: matches")));
  // The OR sets the alpha byte to 255, making the colour opaque.
  QCOMPARE(results->item(0)->foreground().color(), QColor(QRgb(0xFF000000u | kMatchesColour)));
  QCOMPARE(dialog->ControlAs<QLabel>(IDC_MEASURE_SUMMARY)->text(), QStringLiteral("2 test pages: every one matches."));
  QVERIFY(dialog->ControlAs<QPushButton>(IDC_MEASURE_SAVE)->isEnabled());
  // The sheet drawn: white paper on the gray ground, the measured frame in red.
  QVERIFY(!dialog->Picture().isNull());
  QCOMPARE(dialog->Picture().pixelColor(dialog->Picture().width() / 2, dialog->Picture().height() / 2),
           QColor(Qt::white));
  QVERIFY(dialog->Core().SaveReportTo(folder.File("report.json").string(), ReportFormat::Json));
  QCOMPARE(testsupport::ReadFileBytes(folder.File("report.json")), MeasureJson({"--tolerance", "0.1", pdf.string()}));
}

void MeasureDialogTest::aRastersReportAndOverlayAreWhatFramepagesMeasureWrites() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  // Only the file is filled in below, so the matching command line needs no option beyond the
  // overlay.
  const auto png = RenderPng(WritePages(folder, 1), folder.File("sheet.png"));
  const auto dialog = OpenDialog();
  Field(*dialog, IDC_MEASURE_FILE)->setText(QString::fromStdString(png.string()));
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_MEASURE_RUN), Qt::LeftButton);

  QVERIFY(catcher.Messages().empty());
  auto* results = dialog->ControlAs<QListWidget>(IDC_MEASURE_RESULTS);
  QVERIFY(results->count() >= 1);
  QVERIFY(results->item(0)->text().startsWith(QStringLiteral("Page 1, sheet 1: ")));
  // What framepages measure says besides the report follows the rows, not selectable.
  for (int row = 1; row < results->count(); ++row) QVERIFY(!(results->item(row)->flags() & Qt::ItemIsSelectable));
  const auto overlay = folder.File("overlay.png");
  QVERIFY(dialog->Core().SaveReportTo(folder.File("report.json").string(), ReportFormat::Json));
  // This run also writes overlay.png, so it has to come before the image is loaded below.
  QCOMPARE(testsupport::ReadFileBytes(folder.File("report.json")),
           MeasureJson({"--overlay", overlay.string(), png.string()}));
  const QImage written(QString::fromStdString(overlay.string()));
  QVERIFY(!written.isNull());
  // QImage treats images of different formats as unequal, so both are brought to RGB32 first;
  // alpha then plays no part.
  QCOMPARE(dialog->Picture().convertToFormat(QImage::Format_RGB32), written.convertToFormat(QImage::Format_RGB32));
}

void MeasureDialogTest::aFieldThatFailsItsCheckIsNamedAndFocused() {
  WindowCatcher catcher;
  const auto dialog = OpenDialog();
  // No such file is created. The one message expected is about the scale, so the fields are
  // checked before a missing file is reported.
  Field(*dialog, IDC_MEASURE_FILE)->setText(QStringLiteral("print.pdf"));
  Field(*dialog, IDC_MEASURE_SCANNER_SCALE)->setText(QStringLiteral("97"));
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_MEASURE_RUN), Qt::LeftButton);

  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  QCOMPARE(catcher.Messages()[0].text,
           QStringLiteral("Scanner's scale (--scanner-scale): \"97\" lies outside 0.95 to 1.05."));
  QCOMPARE(catcher.Messages()[0].icon, QMessageBox::Warning);
  // Asks the dialog for its own focus widget, which does not depend on the window being active.
  QCOMPARE(dialog->focusWidget(), dialog->Control(IDC_MEASURE_SCANNER_SCALE));
  // The whole text is selected, so typing replaces the rejected value.
  QCOMPARE(Field(*dialog, IDC_MEASURE_SCANNER_SCALE)->selectedText(), QStringLiteral("97"));
  QCOMPARE(dialog->ControlAs<QListWidget>(IDC_MEASURE_RESULTS)->count(), 0);
}

// Ten sheets of a raster last long enough for the progress to show at once.
void MeasureDialogTest::escInTheProgressDialogLeavesTheMeasureAndShowsNothing() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const auto pdf = WritePages(folder, 10);
  const auto tiff = folder.File("sheets.tif");
  // No page limits here, unlike RenderPng: all ten pages go into one TIFF.
  const auto gs = testsupport::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffgray", "-r300",
                                           "-sOutputFile=" + tiff.string(), pdf.string()});
  QCOMPARE(gs.exitStatus, 0);
  const auto dialog = OpenDialog();
  dialog->Core().SetProgressDelay(std::chrono::milliseconds(0));
  Field(*dialog, IDC_MEASURE_FILE)->setText(QString::fromStdString(tiff.string()));
  bool progressShown = false;
  // Registered before the click, because the click returns only when the measure has ended, and
  // Esc has to arrive while it runs.
  catcher.Answer<QProgressDialog>([&](QProgressDialog* progress) {
    progressShown = true;
    QTest::keyClick(progress, Qt::Key_Escape);
  });
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_MEASURE_RUN), Qt::LeftButton);

  QVERIFY(progressShown);
  QVERIFY(!dialog->Core().Measuring());
  // A cancelled measure leaves no partial outcome, so there are no rows and nothing to save.
  QCOMPARE(dialog->Core().Outcome(), nullptr);
  QCOMPARE(dialog->ControlAs<QListWidget>(IDC_MEASURE_RESULTS)->count(), 0);
  QVERIFY(!dialog->ControlAs<QPushButton>(IDC_MEASURE_SAVE)->isEnabled());
  // The override cursor must be taken back on the cancelled path too, or the whole application
  // would keep it.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(dialog->isVisible());  // Esc left the measure, not the dialog
  QVERIFY(catcher.Messages().empty());
}

// Creates the QApplication that the widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(MeasureDialogTest)
#include "MeasureDialogTest.moc"
