// The main window as the user meets it: defaults, tab order, the parse rules
// of its fields, Generate, Enter and Esc, the About box, F1, its layout.

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "CAboutDialog.h"
#include "CFramePagesDialog.h"
#include "CPrintMarksDialog.h"
#include "FailingPageCodeEncoder.h"
#include "ExternalTools.h"
#include "Help.h"
#include "MessageBoxes.h"
#include "PaperSizeMenu.h"
#include "PdfReadBack.h"
#include "PrintSettingsCases.h"
#include "ResourceIds.h"
#include "TempFolder.h"
#include "WindowCatcher.h"

namespace {

// Expected box texts, compared whole rather than by fragment, so a change of wording in the window
// fails the tests that use them. The first also serves the bleed field of the print marks dialog.
const QString kNumberMessage = QStringLiteral("Please enter a number.");
const QString kIntegerMessage = QStringLiteral("Please enter an integer.");

// Gives null when the id belongs to a control that is not a line edit. The About box test relies
// on that when it walks the whole id range, so don't turn this into a hard failure.
QLineEdit* Field(const CFramePagesDialog& dialog, int id) { return dialog.ControlAs<QLineEdit>(id); }

// Searches the ids from IDC_OUTER_HEIGHT to IDC_PAGE_COUNT, which must stay the lowest and highest
// of the controls the tests look up. A widget outside that range comes back as -1 and so shows up
// as a plain mismatch in the tab order list.
int IdOf(const CFramePagesDialog& dialog, const QWidget* widget) {
  for (int id = IDC_OUTER_HEIGHT; id <= IDC_PAGE_COUNT; ++id) {
    if (dialog.Control(id) == widget) return id;
  }
  return -1;
}

// Replaces a field's text the way a user does: select all, type.
void Retype(QLineEdit* field, const QString& text) {
  // The keys go through the field's own key handling, unlike setText, which replaces the text
  // directly. Delete removes the selected old text first, so an empty new text leaves an empty
  // field.
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a lost file fails the comparison with its old content.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Each test opens its own window, works it through key, mouse and menu events or direct calls, and
// then checks the stored settings, the boxes shown and the files on disk. Generate and the modal
// dialogs don't return until they are finished, so a test first leaves its answers with a
// WindowCatcher or a timer and only then starts the action. Files go into a TempFolder that
// belongs to the one test.
class FramePagesDialogTest : public QObject {
  Q_OBJECT

 private:
  // Keyboard focus depends on the window being active, hence the wait after Create. A window that
  // stays inactive only logs a warning here; a check on the application's focus may then fail
  // later in the test.
  std::unique_ptr<CFramePagesDialog> OpenDialog() {
    auto dialog = std::make_unique<CFramePagesDialog>();
    dialog->Create();
    if (!QTest::qWaitForWindowActive(dialog.get())) qWarning("the window did not become active");
    return dialog;
  }

  // A run long enough to cancel, with its progress shown at once, over an older file.
  std::unique_ptr<CFramePagesDialog> OpenDialogForALongRunOver(const std::filesystem::path& output) {
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the window can touch the path.
    std::ofstream(output, std::ios::binary) << "older file";
    auto dialog = OpenDialog();
    // Must be set before Generate is clicked. With no delay the progress dialog appears at once,
    // and the catcher's handler for it gets its turn early in the run.
    dialog->SetProgressDelay(std::chrono::milliseconds(0));
    Field(*dialog, IDC_OUTPUT_FILE)->setText(QString::fromStdString(output.string()));
    // Still below the largest page count the field accepts, 2147483647, so it parses, yet far too
    // many pages for the run to end by itself before it is cancelled.
    Field(*dialog, IDC_PAGE_COUNT)->setText("2000000000");
    return dialog;
  }

 private slots:
  // Qt Test runs these slots in the order declared. A slot ending in _data fills the table for the
  // slot of the same name without the ending, which then runs once for each row, so the two names
  // must change together.
  void fieldsShowTheDefaultsOnOpening_data();
  void fieldsShowTheDefaultsOnOpening();
  void focusStartsInOuterHeightWithTextSelected();
  void tabMovesThroughTheFieldsInTemplateOrder();
  void fieldsParseAsTheClassicScanDoes_data();
  void fieldsParseAsTheClassicScanDoes();
  void aFailingFieldStopsGenerate();
  void generateWritesTheTypedValues();
  void cancelInTheProgressDialogLeavesTheOlderFile();
  void generateClickedWhileTheCancelledRunEndsStartsNothing();
  void escBeforeTheProgressDialogShowsCancels();
  void closingTheWindowDuringARunCancelsAndThenCloses_data();
  void closingTheWindowDuringARunCancelsAndThenCloses();
  void enterAndEscape_data();
  void enterAndEscape();
  void aboutBoxOpensFromTheContextMenu();
  void f1OpensHelpAtTheWindowsContext();
  void f1WithoutHelpPageSaysSo();
  void controlsFollowTheTemplatesDialogUnits();
  void printMarksDialogRefusesABadBleedAndCancelKeepsTheSettings();
  void printMarksSettingsReachTheFileAndLastAsLongAsTheWindow();
  void pdfxCheckBoxWritesAPdfX4File();
  void aFailingPageCodeEncoderIsAWarningAndNoFile();
  void paperSizeMenuFillsTheFramesAsFramepagesSizeDoes_data();
  void paperSizeMenuFillsTheFramesAsFramepagesSizeDoes();
  void printSettingsWriteWhatFramepagesWrites_data();
  void printSettingsWriteWhatFramepagesWrites();
  void aNegativeBleedOrSlugIsRefusedAsFramepagesRefusesIt_data();
  void aNegativeBleedOrSlugIsRefusedAsFramepagesRefusesIt();
};

// The default frames fit together: the inner frame of 210 x 297 with an offset of 10 on each side
// gives the outer frame, 210 + 2 * 10 = 230 and 297 + 2 * 10 = 317. Change one default and the
// others usually have to follow.
void FramePagesDialogTest::fieldsShowTheDefaultsOnOpening_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("shown");
  QTest::newRow("outer width") << IDC_OUTER_WIDTH << "230";
  QTest::newRow("outer height") << IDC_OUTER_HEIGHT << "317";
  QTest::newRow("inner width") << IDC_INNER_WIDTH << "210";
  QTest::newRow("inner height") << IDC_INNER_HEIGHT << "297";
  QTest::newRow("offset x") << IDC_OFFSET_X << "10";
  QTest::newRow("offset y") << IDC_OFFSET_Y << "10";
  QTest::newRow("line width") << IDC_LINE_WIDTH << "0.1";
  QTest::newRow("text on page") << IDC_PAGE_TEXT << "Test page";
  // Asks the program for the path instead of spelling it out, so the row holds whatever that
  // function returns on the machine running the test.
  QTest::newRow("output file") << IDC_OUTPUT_FILE << QString::fromStdString(DefaultOutputPath());
  QTest::newRow("number of pages") << IDC_PAGE_COUNT << "1";
}

// A fresh window is opened for each row, so what is seen is the state straight after Create. The
// check box and the title don't depend on the row and are simply checked again each time.
void FramePagesDialogTest::fieldsShowTheDefaultsOnOpening() {
  QFETCH(int, id);
  QFETCH(QString, shown);
  const auto dialog = OpenDialog();
  QCOMPARE(Field(*dialog, id)->text(), shown);
  QCOMPARE(dialog->ControlAs<QCheckBox>(IDC_CHOP_DECIMALS)->checkState(), Qt::Unchecked);
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Varnholt"));
}

void FramePagesDialogTest::focusStartsInOuterHeightWithTextSelected() {
  const auto dialog = OpenDialog();
  QLineEdit* outerHeight = Field(*dialog, IDC_OUTER_HEIGHT);
  // Focus can arrive through the event loop after the window opens, so this polls instead of
  // comparing once.
  QTRY_COMPARE(QApplication::focusWidget(), outerHeight);
  QCOMPARE(outerHeight->selectedText(), QStringLiteral("317"));
}

void FramePagesDialogTest::tabMovesThroughTheFieldsInTemplateOrder() {
  const auto dialog = OpenDialog();
  // Twelve controls and then the first again: the last entry proves that Tab wraps round from the
  // page count to the outer height.
  const QList<int> expected{IDC_OUTER_HEIGHT,  IDC_OUTER_WIDTH, IDC_OUTPUT_FILE, IDC_GENERATE, IDC_INNER_WIDTH,
                            IDC_INNER_HEIGHT,  IDC_LINE_WIDTH,  IDC_PAGE_TEXT,   IDC_OFFSET_Y, IDC_OFFSET_X,
                            IDC_CHOP_DECIMALS, IDC_PAGE_COUNT,  IDC_OUTER_HEIGHT};
  QTRY_COMPARE(QApplication::focusWidget(), dialog->Control(IDC_OUTER_HEIGHT));
  QList<int> visited{IdOf(*dialog, QApplication::focusWidget())};
  for (qsizetype step = 1; step < expected.size(); ++step) {
    // Each Tab is sent to the widget that has the focus now, not to the one expected. The whole
    // route is collected before it is compared, so a failure concerns the order as a whole.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.append(IdOf(*dialog, QApplication::focusWidget()));
  }
  QCOMPARE(visited, expected);
  // Tabbing into a field selects all of it, ready to be typed over.
  QCOMPARE(Field(*dialog, IDC_OUTER_HEIGHT)->selectedText(), QStringLiteral("317"));
}

// Both parsers read the longest valid start of the text and ignore the rest; only a text with no
// valid start, or an integer out of range, is refused. Each row types into one field, the line
// width for numbers and the page count for integers, and also says what the other one must still
// hold.
void FramePagesDialogTest::fieldsParseAsTheClassicScanDoes_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");  // empty: the field parses
  QTest::addColumn<double>("number");    // stored for a number field
  QTest::addColumn<int>("integer");      // stored for the page count

  // The trailing 1 is the default page count, which a change to the line width must leave alone.
  const auto number = [](const char* name, const QString& typed, double value) {
    QTest::newRow(name) << IDC_LINE_WIDTH << typed << QString() << value << 1;
  };
  // 0.1 is the default line width: a refused text must not overwrite the value stored before it.
  const auto notNumber = [](const char* name, const QString& typed) {
    QTest::newRow(name) << IDC_LINE_WIDTH << typed << kNumberMessage << 0.1 << 1;
  };
  // Here 0.1 is what the untouched line width field parses to, and value is what the page count
  // must become.
  const auto integer = [](const char* name, const QString& typed, int value) {
    QTest::newRow(name) << IDC_PAGE_COUNT << typed << QString() << 0.1 << value;
  };
  // The 1 is the default page count, kept because the typed text is refused.
  const auto notInteger = [](const char* name, const QString& typed) {
    QTest::newRow(name) << IDC_PAGE_COUNT << typed << kIntegerMessage << 0.1 << 1;
  };

  number("trailing unit", "12mm", 12.0);
  // An exponent counts only when digits follow the e. In "12e" the scan falls back to 12 rather
  // than refusing the text, and "1.5em" works the same way.
  number("e without digits", "12e", 12.0);
  number("e then letters", "1.5em", 1.5);
  // The scan knows no hexadecimal: it reads the 0, stops at the x and stores 0 without a message.
  // The decimal comma below ends the number in the same way, so "0,1" is 0 and not 0.1.
  number("hexadecimal prefix", "0x10", 0.0);
  number("decimal comma", "0,1", 0.0);
  number("leading blanks", " \t 7.25", 7.25);
  number("exponent", "2E+2x", 200.0);
  number("sign and bare point", "-.5", -0.5);
  number("plus and trailing point", "+3.", 3.0);
  number("second point ends it", "1.2.3", 1.2);
  // Both spellings round to the same double, so the stored bits must be identical to those of 0.1.
  number("more digits than a double holds", "0.10000000000000001", 0.1);
  // A number too large becomes infinity without a message, and one too small becomes 0. The
  // integer rows differ here: a page count out of range is refused.
  number("beyond double's range", "1e999", HUGE_VAL);
  number("below double's range", "1e-999", 0.0);
  // Only the first 399 characters are read. After 398 blanks that leaves room for the 1 of "12"
  // and the 2 is cut off, so the value is 1.
  number("400 characters, number cut at 399", QString(398, QLatin1Char(' ')) + "12", 1.0);
  // The 5 is character 400, just past the limit, so the scan sees nothing but blanks and refuses
  // the text.
  notNumber("number after character 399", QString(399, QLatin1Char(' ')) + "5");
  // The C library's strtod accepts inf and nan, so a parser built directly on it would let these
  // two rows through.
  notNumber("inf", "inf");
  notNumber("nan", "nan");
  notNumber("letters", "abc");
  notNumber("empty", "");
  notNumber("bare point", ".");
  notNumber("bare sign", "-");
  notNumber("e alone", "e5");

  integer("plain", "12", 12);
  integer("sign and trailing letters", "  -3abc", -3);
  integer("plus", "+5", 5);
  // The integer scan stops at the point, so the result is cut to 1, not rounded to 2.
  integer("fraction cut", "1.9", 1);
  integer("largest", "2147483647", 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would be
  // applied only after the literal had been given a wider type.
  integer("smallest", "-2147483648", -2147483647 - 1);
  // Twenty-four digits, more than a 32-bit number can have, but the range is judged by the value,
  // so leading zeros do no harm.
  integer("leading zeros", "000000000000000000000042", 42);
  // The integer scan reads 63 characters. With 62 blanks the 9 is the last one read; with 63
  // blanks in the next row it is lost and the text counts as empty.
  integer("63 characters", QString(62, QLatin1Char(' ')) + "9", 9);
  notInteger("digit after character 63", QString(63, QLatin1Char(' ')) + "9");
  // Out of range is refused, not wrapped round or held at the limit. This row and the next sit one
  // step outside the largest and smallest rows above.
  notInteger("one above the 32-bit range", "2147483648");
  notInteger("one below the 32-bit range", "-2147483649");
  notInteger("twenty digits", "99999999999999999999");
  notInteger("letters", "abc");
  notInteger("empty", "");
}

// Works through UpdateData alone, without Generate, so no file is involved. Every row checks both
// stored values, which also shows that reading one field leaves the other's value alone.
void FramePagesDialogTest::fieldsParseAsTheClassicScanDoes() {
  QFETCH(int, id);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(double, number);
  QFETCH(int, integer);
  // In place before the window opens, so that it can catch any box the window shows, and destroyed
  // after the window.
  WindowCatcher catcher;
  const auto dialog = OpenDialog();
  // Set directly rather than typed: one row contains a tab character, which as a key press would
  // move the focus to the next field.
  Field(*dialog, id)->setText(typed);

  QCOMPARE(dialog->UpdateData(true), message.isEmpty());

  const PageSetup setup = dialog->Setup();
  // QCOMPARE allows doubles a small relative difference, so the bits are compared instead. This
  // demands the exactly rounded value, and it also tells 0 from -0.
  QCOMPARE(std::bit_cast<quint64>(setup.lineWidth), std::bit_cast<quint64>(number));
  QCOMPARE(setup.pageCount, integer);
  if (message.isEmpty()) {
    QVERIFY(catcher.Messages().empty());
    // The field keeps showing what was typed: fields are written only on opening.
    QCOMPARE(Field(*dialog, id)->text(), typed);
  } else {
    QCOMPARE(catcher.Messages().size(), std::size_t{1});
    QCOMPARE(catcher.Messages()[0].text, message);
    // Asks the window for its own focus widget rather than the application, so the check holds
    // even while the window is not the active one.
    QCOMPARE(dialog->focusWidget(), Field(*dialog, id));
    // The whole refused text is selected, so the user's next key replaces it. For the empty row
    // both sides are empty.
    QCOMPARE(Field(*dialog, id)->selectedText(), typed);
  }
}

// UpdateData reads the fields in a fixed order and stops at the first that fails. Outer width,
// inner width and inner height come before the outer height, so their new values are kept; what
// comes after keeps its defaults. This order is not the tab order, in which the outer height comes
// first.
void FramePagesDialogTest::aFailingFieldStopsGenerate() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const auto dialog = OpenDialog();
  Field(*dialog, IDC_OUTER_WIDTH)->setText("111");
  Field(*dialog, IDC_INNER_WIDTH)->setText("112");
  Field(*dialog, IDC_INNER_HEIGHT)->setText("113");
  // The one text that doesn't parse. The fields filled after it are valid and differ from their
  // defaults, so storing any of them in spite of the failure would show.
  Field(*dialog, IDC_OUTER_HEIGHT)->setText("abc");
  Field(*dialog, IDC_LINE_WIDTH)->setText("0.5");
  Field(*dialog, IDC_PAGE_TEXT)->setText("Changed");
  Field(*dialog, IDC_OUTPUT_FILE)->setText(QString::fromStdString(folder.File("out.pdf").string()));
  Field(*dialog, IDC_OFFSET_X)->setText("7");
  Field(*dialog, IDC_PAGE_COUNT)->setText("4");

  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);

  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  QCOMPARE(catcher.Messages()[0].text, kNumberMessage);
  QCOMPARE(catcher.Messages()[0].icon, QMessageBox::Warning);
  QCOMPARE(catcher.Messages()[0].title, framework::ApplicationTitle());
  // The window's focus goes back to it once the box has closed.
  QCOMPARE(dialog->focusWidget(), Field(*dialog, IDC_OUTER_HEIGHT));
  QCOMPARE(Field(*dialog, IDC_OUTER_HEIGHT)->selectedText(), QStringLiteral("abc"));

  const PageSetup setup = dialog->Setup();
  // A freshly made PageSetup holds the defaults, so the checks below need no numbers of their own.
  const PageSetup defaults;
  // Read before the failing field and therefore stored: a failed UpdateData does not undo what it
  // has already taken.
  QCOMPARE(setup.outerWidth, 111.0);
  QCOMPARE(setup.innerWidth, 112.0);
  QCOMPARE(setup.innerHeight, 113.0);
  // From here on the values must be untouched, the outer height because it failed and the others
  // because the reading had already stopped.
  QCOMPARE(setup.outerHeight, defaults.outerHeight);
  QCOMPARE(setup.lineWidth, defaults.lineWidth);
  QCOMPARE(setup.pageText, defaults.pageText);
  QCOMPARE(setup.outputPath, defaults.outputPath);
  QCOMPARE(setup.offsetX, defaults.offsetX);
  QCOMPARE(setup.pageCount, defaults.pageCount);
  // The output path typed above was never read and nothing was written, so the folder is still
  // empty.
  QVERIFY(folder.FileNames().empty());
}

// Follows typed values the whole way, through the fields and Generate into the file, and reads the
// PDF back. The check box for chopping is on, so the page box and the texts can be told apart: one
// is cut to whole points, the others keep millimetres.
void FramePagesDialogTest::generateWritesTheTypedValues() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path output = folder.File("typed.pdf");
  const auto dialog = OpenDialog();
  Retype(Field(*dialog, IDC_OUTER_WIDTH), "200");
  Retype(Field(*dialog, IDC_OUTER_HEIGHT), "300.5");
  Retype(Field(*dialog, IDC_INNER_WIDTH), "180");
  Retype(Field(*dialog, IDC_INNER_HEIGHT), "280");
  Retype(Field(*dialog, IDC_LINE_WIDTH), "0.5");
  Retype(Field(*dialog, IDC_PAGE_TEXT), "Probe");
  Retype(Field(*dialog, IDC_OUTPUT_FILE), QString::fromStdString(output.string()));
  Retype(Field(*dialog, IDC_PAGE_COUNT), "3");
  QTest::mouseClick(dialog->ControlAs<QCheckBox>(IDC_CHOP_DECIMALS), Qt::LeftButton);

  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);

  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  QCOMPARE(catcher.Messages()[0].text, QStringLiteral("PDF file generated"));
  QCOMPARE(catcher.Messages()[0].icon, QMessageBox::Information);
  // The wait cursor set for the run has to be taken off again, or it would stay over the whole
  // application.
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  const testsupport::PdfReadBack pdf = testsupport::ReadPdf(output);
  QVERIFY2(!pdf.anyWarnings, pdf.warnings.empty() ? "" : pdf.warnings.front().c_str());
  QCOMPARE(pdf.pages.size(), std::size_t{3});
  // Chopped to whole points: 200 mm = 566.93 pt, 300.5 mm = 851.81 pt.
  const std::array<double, 4> mediaBox{0.0, 0.0, 566.0, 851.0};
  // Index 1 is the second page, which is why its text says Page 2. Looking at a later page also
  // shows that the settings hold beyond the first.
  QCOMPARE(pdf.pages[1].mediaBox, mediaBox);
  QVERIFY(pdf.pages[1].content.find("(Probe Page 2)") != std::string::npos);
  // The size printed on the page is the typed one with two decimals; chopping to points doesn't
  // touch it.
  QVERIFY(pdf.pages[1].content.find("(200.00 x 300.50)") != std::string::npos);
  const auto lineWidths = testsupport::OperationsNamed(pdf.pages[0].operations, "w");
  QCOMPARE(lineWidths.size(), std::size_t{1});
  // 0.5 mm * 72 / 25.4 = 1.417 pt. The line width keeps its decimals although the chop box is
  // ticked.
  QVERIFY(std::abs(lineWidths[0].operands.at(0).number - 1.4173228346456692) < 1e-12);  // 0.5 mm
}

// The mouse click below does not return until the run is over, so everything seen during the run
// is noted in the handler and checked afterwards.
void FramePagesDialogTest::cancelInTheProgressDialogLeavesTheOlderFile() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path output = folder.File("older.pdf");
  const auto dialog = OpenDialogForALongRunOver(output);

  bool busyWhileWriting = false;
  QString label;
  // Registered before the click, because the progress dialog appears while the click is still
  // being handled. The locals it captures by reference live until the end of the test.
  catcher.Answer<QProgressDialog>([&](QProgressDialog* progress) {
    busyWhileWriting =
        QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    label = progress->labelText();
    progress->cancel();
  });
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);

  // Without this check a progress dialog that never appeared would leave the handler unused, and
  // the checks after it would mislead.
  QVERIFY(catcher.AllAnswered());
  QVERIFY(busyWhileWriting);
  QVERIFY2(label.endsWith(QStringLiteral(" of 2000000000")), qPrintable(label));
  QVERIFY(catcher.Messages().empty());  // a cancelled run reports nothing
  QCOMPARE(ReadAll(output), std::string("older file"));
  // The older file must be the only one in the folder: a cancelled run may not leave a partly
  // written file beside it.
  QCOMPARE(folder.FileNames(), std::vector<std::string>{"older.pdf"});
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Clicks Generate a second time from inside the first run. The window must ignore that click,
// since the first run has not yet returned from its own.
void FramePagesDialogTest::generateClickedWhileTheCancelledRunEndsStartsNothing() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path output = folder.File("older.pdf");
  const auto dialog = OpenDialogForALongRunOver(output);

  // Cancel hides the progress dialog while the writer is still inside its page
  // callback; a click queued behind Cancel then reaches the window.
  catcher.Answer<QProgressDialog>([&](QProgressDialog* progress) {
    progress->cancel();
    // One page would be written in no time, so if the second click did start a run, it would
    // replace the older file and report success, and the checks below would notice.
    Field(*dialog, IDC_PAGE_COUNT)->setText("1");
    QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);
  });
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);

  QVERIFY(catcher.AllAnswered());
  QVERIFY(catcher.Messages().empty());
  QCOMPARE(ReadAll(output), std::string("older file"));
  QCOMPARE(folder.FileNames(), std::vector<std::string>{"older.pdf"});
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Until the progress dialog shows, the main window still takes the keys. Esc must then stop the
// run instead of closing the window, as it does when nothing is running.
void FramePagesDialogTest::escBeforeTheProgressDialogShowsCancels() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path output = folder.File("older.pdf");
  std::ofstream(output, std::ios::binary) << "older file";
  const auto dialog = OpenDialog();
  dialog->SetProgressDelay(std::chrono::milliseconds(60000));  // never shows during this run
  Field(*dialog, IDC_OUTPUT_FILE)->setText(QString::fromStdString(output.string()));
  // The run has to last beyond the 200 ms of the timer below. If this count were finished sooner,
  // the file would be replaced and the test would fail.
  Field(*dialog, IDC_PAGE_COUNT)->setText("2000000");

  // Set before the click because the click blocks. The timer fires inside the run, whenever the
  // window lets events through between pages.
  QTimer::singleShot(200, dialog.get(), [&] { QTest::keyClick(Field(*dialog, IDC_PAGE_COUNT), Qt::Key_Escape); });
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);

  QVERIFY(catcher.Messages().empty());  // cancelled: nothing to report
  QCOMPARE(ReadAll(output), std::string("older file"));
  QCOMPARE(folder.FileNames(), std::vector<std::string>{"older.pdf"});
  QVERIFY(dialog->isVisible());  // Esc cancelled the run, not the window
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// A close request can reach the window with or without a progress dialog in front of it. The two
// delays force one case each: a minute is longer than the run lasts, and zero shows the dialog at
// once.
void FramePagesDialogTest::closingTheWindowDuringARunCancelsAndThenCloses_data() {
  QTest::addColumn<int>("progressDelayMs");
  QTest::newRow("before the progress dialog shows") << 60000;
  QTest::newRow("while the progress dialog shows") << 0;
}

// Closing has two effects in a fixed order: the run is cancelled first, and the window goes away
// only after the writer has returned. The older file must survive just as it does after Cancel.
void FramePagesDialogTest::closingTheWindowDuringARunCancelsAndThenCloses() {
  QFETCH(int, progressDelayMs);
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path output = folder.File("older.pdf");
  std::ofstream(output, std::ios::binary) << "older file";
  const auto dialog = OpenDialog();
  dialog->SetProgressDelay(std::chrono::milliseconds(progressDelayMs));
  Field(*dialog, IDC_OUTPUT_FILE)->setText(QString::fromStdString(output.string()));
  Field(*dialog, IDC_PAGE_COUNT)->setText("2000000");

  // The window is also the timer's context object, so the call is dropped if the window is
  // destroyed before the 200 ms are up.
  QTimer::singleShot(200, dialog.get(), [&] { dialog->close(); });
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);

  QCOMPARE(ReadAll(output), std::string("older file"));
  QCOMPARE(folder.FileNames(), std::vector<std::string>{"older.pdf"});
  QVERIFY(catcher.Messages().empty());
  // The close request is carried out once the run has stopped.
  QTRY_VERIFY(!dialog->isVisible());
}

void FramePagesDialogTest::enterAndEscape_data() {
  QTest::addColumn<int>("badField");  // 0: every field parses
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("messages");
  // Enter closes the window with IDOK and shows no message. It doesn't act as Generate, which
  // would report its result in a box.
  QTest::newRow("Enter, every field parses") << 0 << int(Qt::Key_Return) << true << framework::IDOK << 0;
  QTest::newRow("keypad Enter, every field parses") << 0 << int(Qt::Key_Enter) << true << framework::IDOK << 0;
  // Enter reads the fields first, so a bad one gives one message and keeps the window open. The
  // result column is then just a filler, as the test looks at it only for a window that closed.
  QTest::newRow("Enter, a bad number") << int(IDC_OFFSET_Y) << int(Qt::Key_Return) << false << 0 << 1;
  QTest::newRow("Enter, a bad page count") << int(IDC_PAGE_COUNT) << int(Qt::Key_Return) << false << 0 << 1;
  QTest::newRow("Esc, every field parses") << 0 << int(Qt::Key_Escape) << true << framework::IDCANCEL << 0;
  // Esc closes without reading the fields, so the bad number is not even noticed: no message, and
  // the result is IDCANCEL.
  QTest::newRow("Esc, a bad number") << int(IDC_OFFSET_Y) << int(Qt::Key_Escape) << true << framework::IDCANCEL << 0;
}

void FramePagesDialogTest::enterAndEscape() {
  QFETCH(int, badField);
  QFETCH(int, key);
  QFETCH(bool, closes);
  QFETCH(int, result);
  QFETCH(int, messages);
  WindowCatcher catcher;
  const auto dialog = OpenDialog();
  // A plain x is refused by both parsers, so the same text serves for the number field and the
  // page count.
  if (badField != 0) Field(*dialog, badField)->setText("x");
  // The key is sent to a field that is not the bad one, as if the user were typing there, and has
  // to find its way from the line edit to the window.
  QLineEdit* typingIn = Field(*dialog, IDC_INNER_WIDTH);
  typingIn->setFocus();

  QTest::keyClick(typingIn, Qt::Key(key));

  QCOMPARE(dialog->isVisible(), !closes);
  if (closes) QCOMPARE(dialog->result(), result);
  QCOMPARE(catcher.Messages().size(), std::size_t(messages));
}

// Opens the box twice through the menu. The second round shows that closing it leaves the window
// able to open it again, and the fields and stored settings are compared at the end.
void FramePagesDialogTest::aboutBoxOpensFromTheContextMenu() {
  WindowCatcher catcher;
  const auto dialog = OpenDialog();
  // Typed but never read into the settings. At the end the field must still show 123 while the
  // stored width is still 230; if opening the box called UpdateData, the width would have changed.
  Field(*dialog, IDC_OUTER_WIDTH)->setText("123");
  std::vector<QString> before;
  for (int id = IDC_OUTER_HEIGHT; id <= IDC_PAGE_COUNT; ++id) {
    if (auto* field = Field(*dialog, id)) before.push_back(field->text());
  }

  for (int opening = 0; opening < 2; ++opening) {
    QStringList items;
    QStringList aboutTexts;
    QString aboutTitle;
    bool aboutHasIcon = false;
    bool mainWindowBlocked = false;
    // Both answers are registered before the right-click is sent, since the menu and the box it
    // opens each hold up the code that showed them.
    catcher.Answer<QMenu>([&](QMenu* menu) {
      for (QAction* action : menu->actions()) items.append(action->text());
      // About is taken as the last entry, so a new menu item has to go in front of it.
      menu->setActiveAction(menu->actions().constLast());
      QTest::keyClick(menu, Qt::Key_Return);
    });
    catcher.Answer<CAboutDialog>([&](CAboutDialog* about) {
      aboutTitle = about->windowTitle();
      for (QWidget* control : about->Controls()) {
        if (auto* label = qobject_cast<QLabel*>(control)) {
          // A label with a picture is the icon; the others are compared by their text, in the
          // order of the controls.
          if (label->pixmap().isNull()) {
            aboutTexts.append(label->text());
          } else {
            aboutHasIcon = true;
          }
        }
        if (auto* button = qobject_cast<QPushButton*>(control)) aboutTexts.append(button->text());
      }
      // Noted while the box is open, because it is the application's modal widget only until it
      // closes.
      mainWindowBlocked = QApplication::activeModalWidget() == about;
      QTest::keyClick(about, Qt::Key_Return);  // the default button, OK
    });

    // A right-click on the window's background, away from the fields.
    const QPoint background(2, dialog->height() - 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, background, dialog->mapToGlobal(background));
    // Delivered synchronously: this returns after the menu and the About box have both been
    // closed, so the checks can follow at once.
    QApplication::sendEvent(dialog.get(), &click);

    QVERIFY(catcher.AllAnswered());
    QCOMPARE(items, (QStringList{QStringLiteral("Paper &size"), QStringLiteral("&Print marks and boxes..."),
                                 QStringLiteral("&About Varnholt...")}));
    QCOMPARE(aboutTitle, QStringLiteral("About Varnholt"));
    QCOMPARE(aboutTexts, (QStringList{QStringLiteral("Varnholt Version 1.0"),
                                      QStringLiteral("Copyright (C) 2026 Varnholt"), QStringLiteral("OK")}));
    QVERIFY(aboutHasIcon);
    QVERIFY(mainWindowBlocked);
  }

  QVERIFY(dialog->isVisible());
  std::vector<QString> after;
  for (int id = IDC_OUTER_HEIGHT; id <= IDC_PAGE_COUNT; ++id) {
    if (auto* field = Field(*dialog, id)) after.push_back(field->text());
  }
  QCOMPARE(after, before);
  QCOMPARE(dialog->Setup().outerWidth, 230.0);  // the About box reads nothing
}

// F1 is pressed in the main window and again in the About box. Each must open the same help page,
// but with the fragment of its own context.
void FramePagesDialogTest::f1OpensHelpAtTheWindowsContext() {
  testsupport::TempFolder folder;
  const std::filesystem::path page = folder.File("Varnholt.html");
  std::ofstream(page) << "<html></html>";
  QList<QUrl> opened;
  // The function given here takes the place of the real opener. It notes the address and returns
  // true to report success, so no browser starts and no failure message is expected.
  framework::HelpRouter help(QString::fromStdString(page.string()), [&](const QUrl& url) {
    opened.append(url);
    return true;
  });
  // Installed on the application and not on one window, so the one router sees F1 in the main
  // window and in the About box alike.
  qApp->installEventFilter(&help);
  WindowCatcher catcher;
  const auto dialog = OpenDialog();

  QTest::keyClick(Field(*dialog, IDC_INNER_WIDTH), Qt::Key_F1);
  catcher.Answer<CAboutDialog>([](CAboutDialog* about) {
    // The key goes to the control with the focus, as a real one would, or to the box itself when
    // no control has it.
    QTest::keyClick(about->focusWidget() != nullptr ? about->focusWidget() : about, Qt::Key_F1);
    QTest::keyClick(about, Qt::Key_Escape);
  });
  // Runs the modal box and returns only after the handler's Esc has closed it, so both addresses
  // have been collected by then.
  dialog->OnSysCommand(IDM_ABOUT);
  qApp->removeEventFilter(&help);

  QVERIFY(catcher.Messages().empty());
  QCOMPARE(opened.size(), 2);
  QCOMPARE(opened[0].toLocalFile(), QString::fromStdString(page.string()));
  QCOMPARE(opened[0].fragment(), QStringLiteral("context-131174"));
  QCOMPARE(opened[1].fragment(), QStringLiteral("context-131172"));
}

void FramePagesDialogTest::f1WithoutHelpPageSaysSo() {
  // The page beside this test program would be named like it; there is none.
  QVERIFY(!QFileInfo::exists(framework::DefaultHelpPage()));
  bool openerCalled = false;
  // The assignment sets the flag and is also the return value, true. With no page on disk the
  // router must say so without calling this at all.
  framework::HelpRouter help(framework::DefaultHelpPage(), [&](const QUrl&) { return openerCalled = true; });
  qApp->installEventFilter(&help);
  WindowCatcher catcher;
  const auto dialog = OpenDialog();

  QTest::keyClick(Field(*dialog, IDC_OUTER_HEIGHT), Qt::Key_F1);
  qApp->removeEventFilter(&help);

  QVERIFY(!openerCalled);
  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  QCOMPARE(catcher.Messages()[0].text, QStringLiteral("Failed to launch help."));
  QCOMPARE(catcher.Messages()[0].icon, QMessageBox::Warning);
}

void FramePagesDialogTest::controlsFollowTheTemplatesDialogUnits() {
  const auto dialog = OpenDialog();
  // The character cell is checked against the font in the framework tests; the
  // conversion is worked here with integers: a horizontal unit is a quarter of
  // the cell's width, a vertical one an eighth of its height, halves rounded up.
  const int cellWidth = dialog->Units().averageCharWidth();
  const int cellHeight = dialog->Units().charHeight();
  // Adding half the divisor before dividing rounds halves up. With a cell 7 wide, 2 units are 3.5
  // pixels: (2 * 2 * 7 + 4) / 8 = 4. With a cell 15 high, 4 units are 7.5 pixels: (2 * 4 * 15 + 8)
  // / 16 = 8.
  const auto pixelsX = [cellWidth](int dlu) { return (2 * dlu * cellWidth + 4) / 8; };
  const auto pixelsY = [cellHeight](int dlu) { return (2 * dlu * cellHeight + 8) / 16; };
  // Width and height are converted by themselves, not as the difference of two converted edges,
  // which could round to a pixel more or less.
  const auto pixels = [&](int x, int y, int width, int height) {
    return QRect(pixelsX(x), pixelsY(y), pixelsX(width), pixelsY(height));
  };
  QCOMPARE(dialog->size(), QSize(pixelsX(259), pixelsY(327)));

  const std::vector<QWidget*> controls = dialog->Controls();
  const auto& templates = dialog->Template().controls;
  QCOMPARE(controls.size(), std::size_t{38});
  QCOMPARE(controls.size(), templates.size());
  // Relies on the controls being created in template order, so that the same index means the same
  // control in both lists.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const framework::DluRect& dlu = templates[i].rect;
    QCOMPARE(controls[i]->geometry(), pixels(dlu.x, dlu.y, dlu.width, dlu.height));
  }
  // Against the layout table itself, not the template data: a few controls.
  QCOMPARE(dialog->Control(IDC_GENERATE)->geometry(), pixels(198, 306, 53, 14));
  QCOMPARE(dialog->Control(IDC_OUTER_HEIGHT)->geometry(), pixels(181, 117, 42, 14));
  QCOMPARE(dialog->Control(IDC_PAGE_COUNT)->geometry(), pixels(67, 283, 32, 14));
  QCOMPARE(controls[0]->geometry(), pixels(76, 71, 101, 106));

  // The visible texts, in template order.
  QStringList texts;
  for (QWidget* control : controls) {
    // Line edits and other controls that are neither label nor button add nothing to the list.
    if (auto* label = qobject_cast<QLabel*>(control)) texts.append(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(control)) texts.append(button->text());
  }
  QCOMPARE(texts,
           (QStringList{"Output file", "Generate", "Generation of PDF page file with frames for layout buildiing",
                        "Inner frame=imaging size", "Outer frame=file size", "Line width", "mm", "Text on page",
                        "offset y", "offset x", "Units: mm", "Chop off ps-point decimals", "Number of pages"}));
}

// The marks dialog works on settings of its own until OK succeeds. OK with a bad bleed shows the
// message and stays open; Cancel then drops everything, including the boxes tick, which was valid.
void FramePagesDialogTest::printMarksDialogRefusesABadBleedAndCancelKeepsTheSettings() {
  WindowCatcher catcher;
  const auto dialog = OpenDialog();
  QString title;
  bool stayedOpen = false;
  catcher.Answer<CPrintMarksDialog>([&](CPrintMarksDialog* marks) {
    title = marks->windowTitle();
    Retype(marks->ControlAs<QLineEdit>(IDC_BLEED), "abc");
    // click() toggles the box directly. A simulated mouse click lands in the middle of the
    // control, which here lies beyond the part that reacts.
    marks->ControlAs<QCheckBox>(IDC_BOXES)->click();  // the box is wider than its text
    QTest::mouseClick(marks->ControlAs<QPushButton>(framework::IDOK), Qt::LeftButton);
    // Read between the two clicks, since after Cancel the dialog is gone in either case.
    stayedOpen = marks->isVisible();
    QTest::mouseClick(marks->ControlAs<QPushButton>(framework::IDCANCEL), Qt::LeftButton);
  });
  dialog->OnSysCommand(IDM_PRINT_MARKS);

  QVERIFY(catcher.AllAnswered());
  QCOMPARE(title, QStringLiteral("Print marks and boxes"));
  QVERIFY(stayedOpen);
  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  QCOMPARE(catcher.Messages()[0].text, kNumberMessage);
  const PageSetup setup = dialog->Setup();
  QCOMPARE(setup.bleed, 0.0);
  QVERIFY(!setup.boxes);
  QVERIFY(!setup.PrintProduction());
}

// The page code's encoder failing is shown as every writing failure is, and the window stays.
void FramePagesDialogTest::aFailingPageCodeEncoderIsAWarningAndNoFile() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path output = folder.File("code.pdf");
  const auto dialog = OpenDialog();
  catcher.Answer<CPrintMarksDialog>([&](CPrintMarksDialog* marks) {
    // Only with the page code switched on does the run call the encoder that is made to fail
    // below.
    marks->ControlAs<QCheckBox>(IDC_MARK_CODE)->click();
    QTest::mouseClick(marks->ControlAs<QPushButton>(framework::IDOK), Qt::LeftButton);
  });
  dialog->OnSysCommand(IDM_PRINT_MARKS);
  QVERIFY(catcher.AllAnswered());
  Retype(Field(*dialog, IDC_OUTPUT_FILE), QString::fromStdString(output.string()));

  {
    // The replacement lasts as long as this object, so Generate has to be clicked inside the
    // braces. Outside them the normal encoder is back for the tests that follow.
    const testsupport::FailingPageCodeEncoder failing;
    QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);
  }

  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  const QString text = catcher.Messages()[0].text;
  QVERIFY2(text.startsWith(QString::fromStdString("Couldn't write the PDF file '" + output.string() +
                                                  "': the page's QR code cannot hold \"VARNHOLT1 P1/1")),
           qPrintable(text));
  // The start and the end of the message are fixed; the end of the quoted code and the reason
  // between them are left open.
  QVERIFY2(text.endsWith(QStringLiteral(". No file was written.")), qPrintable(text));
  QCOMPARE(catcher.Messages()[0].icon, QMessageBox::Warning);
  QVERIFY(folder.FileNames().empty());
  QVERIFY(dialog->isVisible());
}

// Follows the settings over three steps: OK stores them in the window, a second opening shows them
// again, and Generate writes them into the file.
void FramePagesDialogTest::printMarksSettingsReachTheFileAndLastAsLongAsTheWindow() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path output = folder.File("marks.pdf");
  const auto dialog = OpenDialog();
  catcher.Answer<CPrintMarksDialog>([&](CPrintMarksDialog* marks) {
    Retype(marks->ControlAs<QLineEdit>(IDC_BLEED), "3");
    Retype(marks->ControlAs<QLineEdit>(IDC_SLUG), "5");
    marks->ControlAs<QCheckBox>(IDC_BOXES)->click();        // the box is wider than its text
    marks->ControlAs<QCheckBox>(IDC_MARK_TRIM)->click();    // the box is wider than its text
    marks->ControlAs<QCheckBox>(IDC_ACTUAL_SIZE)->click();  // the box is wider than its text
    marks->ControlAs<QCheckBox>(IDC_MARK_CODE)->click();
    QTest::mouseClick(marks->ControlAs<QPushButton>(framework::IDOK), Qt::LeftButton);
  });
  dialog->OnSysCommand(IDM_PRINT_MARKS);
  QVERIFY(catcher.AllAnswered());

  // Opened again, it shows what OK kept.
  QString bleedShown;
  Qt::CheckState trimShown = Qt::Unchecked;
  catcher.Answer<CPrintMarksDialog>([&](CPrintMarksDialog* marks) {
    bleedShown = marks->ControlAs<QLineEdit>(IDC_BLEED)->text();
    trimShown = marks->ControlAs<QCheckBox>(IDC_MARK_TRIM)->checkState();
    // Esc is enough, as this opening only looks. The bleed and slug found in the file afterwards
    // show that leaving this way didn't reset them.
    QTest::keyClick(marks, Qt::Key_Escape);
  });
  dialog->OnSysCommand(IDM_PRINT_MARKS);
  QCOMPARE(bleedShown, QStringLiteral("3"));
  QCOMPARE(trimShown, Qt::Checked);

  Retype(Field(*dialog, IDC_OUTPUT_FILE), QString::fromStdString(output.string()));
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);
  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  QCOMPARE(catcher.Messages()[0].text, QStringLiteral("PDF file generated"));

  const testsupport::PdfReadBack pdf = testsupport::ReadPdf(output);
  QVERIFY2(!pdf.anyWarnings, pdf.warnings.empty() ? "" : pdf.warnings.front().c_str());
  QCOMPARE(pdf.pages.size(), std::size_t{1});
  // 230 x 317 mm grown by 3 mm bleed and 5 mm slug on every side.
  QVERIFY(std::abs(pdf.pages[0].mediaBox[2] - 697.32283464566933) < 1e-9);  // 246 mm
  const std::string bytes = testsupport::ReadFileBytes(output);
  // The trim box starts inside the slug and the bleed: 5 + 3 = 8 mm, and 8 * 72 / 25.4 = 22.677
  // pt.
  QVERIFY(bytes.find("/TrimBox[22.67716535433") != std::string::npos);
  QVERIFY(bytes.find("/PrintScaling/None") != std::string::npos);
  // The trim marks are drawn in the colour that prints on every plate, which PDF names All.
  QVERIFY(bytes.find("/Separation/All") != std::string::npos);
  // The page's code, inside the inner frame: a 5 mm slug cannot hold it.
  QVERIFY(!testsupport::OperationsNamed(pdf.pages[0].operations, "re").empty());
  // The code is made of filled rectangles, so both the operator that adds a rectangle and the one
  // that fills must appear on the page.
  QVERIFY(!testsupport::OperationsNamed(pdf.pages[0].operations, "f").empty());
}

// The check box alone switches the mode on, with its boxes: trim and bleed, no art box.
void FramePagesDialogTest::pdfxCheckBoxWritesAPdfX4File() {
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path output = folder.File("pdfx.pdf");
  const auto dialog = OpenDialog();
  QString label;
  catcher.Answer<CPrintMarksDialog>([&](CPrintMarksDialog* marks) {
    auto* box = marks->ControlAs<QCheckBox>(IDC_PDFX);
    label = box->text();
    box->click();
    QTest::mouseClick(marks->ControlAs<QPushButton>(framework::IDOK), Qt::LeftButton);
  });
  dialog->OnSysCommand(IDM_PRINT_MARKS);
  QVERIFY(catcher.AllAnswered());
  QCOMPARE(label, QStringLiteral("PDF/X-4"));
  QVERIFY(dialog->Setup().pdfx);
  // The file gets its boxes from the PDF/X mode itself. The separate boxes setting stays off, so
  // turning the mode off later doesn't leave it behind.
  QVERIFY(!dialog->Setup().boxes);

  Retype(Field(*dialog, IDC_OUTPUT_FILE), QString::fromStdString(output.string()));
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);
  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  QCOMPARE(catcher.Messages()[0].text, QStringLiteral("PDF file generated"));

  const testsupport::PdfReadBack pdf = testsupport::ReadPdf(output);
  QVERIFY2(!pdf.anyWarnings, pdf.warnings.empty() ? "" : pdf.warnings.front().c_str());
  QCOMPARE(pdf.version, std::string("1.6"));
  QCOMPARE(pdf.info.at("/GTS_PDFXVersion"), std::string("PDF/X-4"));
  const std::string bytes = testsupport::ReadFileBytes(output);
  QVERIFY(bytes.find("/TrimBox[") != std::string::npos);
  QVERIFY(bytes.find("/BleedBox[") != std::string::npos);
  QVERIFY(bytes.find("/ArtBox") == std::string::npos);
  QVERIFY(bytes.find("/FontFile3") != std::string::npos);
  QVERIFY(bytes.find("/S/GTS_PDFX/OutputConditionIdentifier(FOGRA39)") != std::string::npos);
}

// A size sets the outer frame, and the inner one is 10 mm smaller on each side: A4 gives 210 - 20
// = 190 and 297 - 20 = 277. A10 shows that a small sheet still leaves an inner frame, 6 x 17. The
// flags mix upper and lower case on purpose of the comparison: both spellings must be accepted.
void FramePagesDialogTest::paperSizeMenuFillsTheFramesAsFramepagesSizeDoes_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("sizeFlag");
  QTest::addColumn<QStringList>("shown");  // outer width, height, inner width, height, offset x, y
  QTest::newRow("A4") << "A4  210 x 297 mm"
                      << "a4" << QStringList{"210", "297", "190", "277", "10", "10"};
  QTest::newRow("A10") << "A10  26 x 37 mm"
                       << "A10" << QStringList{"26", "37", "6", "17", "10", "10"};
  QTest::newRow("Letter") << "Letter  215.9 x 279.4 mm"
                          << "letter" << QStringList{"215.9", "279.4", "195.9", "259.4", "10", "10"};
}

// Chosen from the context menu as a user does, then Generate: the file is byte
// for byte the one the command line writes for the same size.
void FramePagesDialogTest::paperSizeMenuFillsTheFramesAsFramepagesSizeDoes() {
  QFETCH(QString, item);
  QFETCH(QString, sizeFlag);
  QFETCH(QStringList, shown);
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path fromWindow = folder.File("window.pdf");
  const std::filesystem::path fromTool = folder.File("tool.pdf");
  const auto dialog = OpenDialog();
  Retype(Field(*dialog, IDC_OUTPUT_FILE), QString::fromStdString(fromWindow.string()));

  // The first item opens the sizes; the size is chosen there with the keyboard.
  QString submenuTitle;
  QStringList sizeItems;
  // Two answers for the same window type, used in the order given: the first for the context menu,
  // the second for the list of sizes that opens from it.
  catcher.Answer<QMenu>([&](QMenu* menu) {
    submenuTitle = menu->actions().constFirst()->text();
    menu->setActiveAction(menu->actions().constFirst());
    QTest::keyClick(menu, Qt::Key_Right);
  });
  catcher.Answer<QMenu>([&](QMenu* sizes) {
    for (QAction* action : sizes->actions()) {
      sizeItems.append(action->text());
      // If no entry matches, nothing is chosen here; the check that the list contains the item
      // then names the cause.
      if (action->text() == item) sizes->setActiveAction(action);
    }
    QTest::keyClick(sizes, Qt::Key_Return);
  });
  const QPoint background(2, dialog->height() - 2);
  QContextMenuEvent click(QContextMenuEvent::Mouse, background, dialog->mapToGlobal(background));
  QApplication::sendEvent(dialog.get(), &click);

  QVERIFY(catcher.AllAnswered());
  QCOMPARE(submenuTitle, QStringLiteral("Paper &size"));
  QVERIFY(sizeItems.contains(item));
  QCOMPARE(sizeItems.constFirst(), QStringLiteral("A0  841 x 1189 mm"));
  QCOMPARE(sizeItems.size(), qsizetype(PaperSizes().size()));
  // Windows keeps a system-menu command's low four bits and everything from 0xF000.
  const int lastCommand = PaperSizeCommand(PaperSizes().size() - 1);
  QVERIFY(lastCommand < 0xF000);
  QCOMPARE(lastCommand & 0xF, 0);
  const QList<int> ids{IDC_OUTER_WIDTH,  IDC_OUTER_HEIGHT, IDC_INNER_WIDTH,
                       IDC_INNER_HEIGHT, IDC_OFFSET_X,     IDC_OFFSET_Y};
  QStringList after;
  for (int id : ids) after.append(Field(*dialog, id)->text());
  // Read back from the fields and not from the settings, so this shows what the user sees after
  // choosing, before Generate reads it.
  QCOMPARE(after, shown);

  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);
  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  QCOMPARE(catcher.Messages()[0].text, QStringLiteral("PDF file generated"));
  const testsupport::ToolResult tool =
      testsupport::RunProgram({FRAMEPAGES_PATH, "--size", sizeFlag.toStdString(), "-o", fromTool.string()});
  QVERIFY2(tool.exitStatus == 0, tool.standardError.c_str());
  const std::string windowBytes = testsupport::ReadFileBytes(fromWindow);
  // Guards the comparison below, which two missing or empty files would pass.
  QVERIFY(!windowBytes.empty());
  QVERIFY(windowBytes == testsupport::ReadFileBytes(fromTool));
}

void FramePagesDialogTest::printSettingsWriteWhatFramepagesWrites_data() {
  QTest::addColumn<int>("row");
  const auto& cases = testsupport::PrintSettingsCases();
  // The table holds only the index, and the test looks the case up again in the shared list. The
  // case's name becomes the row's name in the test output.
  for (std::size_t row = 0; row < cases.size(); ++row) QTest::newRow(cases[row].name) << static_cast<int>(row);
}

// Set in the print marks dialog as a user does, then Generate: the file is byte
// for byte the one framepages writes for the same flags.
void FramePagesDialogTest::printSettingsWriteWhatFramepagesWrites() {
  QFETCH(int, row);
  const testsupport::PrintSettingsCase& settings = testsupport::PrintSettingsCases()[static_cast<std::size_t>(row)];
  // Fixes the date written into the files. It has to be set before Generate and before the tool
  // starts, since the tool inherits it; otherwise the two files could differ in their dates alone.
  qputenv("SOURCE_DATE_EPOCH", testsupport::kSourceDateEpoch);
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path fromWindow = folder.File("window.pdf");
  const std::filesystem::path fromTool = folder.File("tool.pdf");
  const auto dialog = OpenDialog();
  catcher.Answer<CPrintMarksDialog>([&](CPrintMarksDialog* marks) {
    // A case without a bleed leaves the field as the dialog shows it, matching a command line
    // without that flag.
    if (*settings.bleed != '\0') Retype(marks->ControlAs<QLineEdit>(IDC_BLEED), settings.bleed);
    for (int id : settings.checks) marks->ControlAs<QCheckBox>(id)->click();
    QTest::mouseClick(marks->ControlAs<QPushButton>(framework::IDOK), Qt::LeftButton);
  });
  dialog->OnSysCommand(IDM_PRINT_MARKS);
  QVERIFY(catcher.AllAnswered());
  Retype(Field(*dialog, IDC_OUTPUT_FILE), QString::fromStdString(fromWindow.string()));
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);
  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  QCOMPARE(catcher.Messages()[0].text, QStringLiteral("PDF file generated"));

  std::vector<std::string> run{FRAMEPAGES_PATH, "-o", fromTool.string()};
  run.insert(run.end(), settings.flags.begin(), settings.flags.end());
  const testsupport::ToolResult tool = testsupport::RunProgram(run);
  // Removed once both files have been written and before the checks, since a failing check leaves
  // the function at once.
  qunsetenv("SOURCE_DATE_EPOCH");
  QVERIFY2(tool.exitStatus == 0, tool.standardError.c_str());
  const std::string windowBytes = testsupport::ReadFileBytes(fromWindow);
  QVERIFY(!windowBytes.empty());
  // Compared as one condition with a short message, so that a mismatch doesn't print the binary
  // content.
  QVERIFY2(windowBytes == testsupport::ReadFileBytes(fromTool), "the window's file differs from framepages'");
  const testsupport::PdfReadBack pdf = testsupport::ReadPdf(fromWindow);
  QVERIFY2(!pdf.anyWarnings, pdf.warnings.empty() ? "" : pdf.warnings.front().c_str());
}

// The name column is how the window's message calls the field, and the flag column how framepages
// calls it. The rest of the sentence is shared by both.
void FramePagesDialogTest::aNegativeBleedOrSlugIsRefusedAsFramepagesRefusesIt_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("flag");
  QTest::addColumn<QString>("name");
  QTest::newRow("bleed") << IDC_BLEED << "-3"
                         << "--bleed"
                         << "Bleed";
  QTest::newRow("slug") << IDC_SLUG << "-5"
                        << "--slug"
                        << "Slug";
}

// The dialog takes the number, as its fields take any number; Generate refuses
// it with framepages' rule and words, and writes nothing.
void FramePagesDialogTest::aNegativeBleedOrSlugIsRefusedAsFramepagesRefusesIt() {
  QFETCH(int, field);
  QFETCH(QString, typed);
  QFETCH(QString, flag);
  QFETCH(QString, name);
  WindowCatcher catcher;
  testsupport::TempFolder folder;
  const std::filesystem::path output = folder.File("older.pdf");
  std::ofstream(output, std::ios::binary) << "older file";
  const auto dialog = OpenDialog();
  catcher.Answer<CPrintMarksDialog>([&](CPrintMarksDialog* marks) {
    Retype(marks->ControlAs<QLineEdit>(field), typed);
    // The counterpart of the "--marks trim" given to framepages below, so that both are asked for
    // the same thing.
    marks->ControlAs<QCheckBox>(IDC_MARK_TRIM)->click();
    QTest::mouseClick(marks->ControlAs<QPushButton>(framework::IDOK), Qt::LeftButton);
  });
  dialog->OnSysCommand(IDM_PRINT_MARKS);
  QVERIFY(catcher.AllAnswered());
  Retype(Field(*dialog, IDC_OUTPUT_FILE), QString::fromStdString(output.string()));
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);

  // Aimed at the same older file as the window, so the last two checks cover both programs:
  // neither may replace it or leave anything beside it.
  const testsupport::ToolResult tool = testsupport::RunProgram(
      {FRAMEPAGES_PATH, "--marks", "trim", flag.toStdString(), typed.toStdString(), "-o", output.string()});
  QCOMPARE(tool.exitStatus, 2);
  QCOMPARE(catcher.Messages().size(), std::size_t{1});
  const QString shown = catcher.Messages()[0].text;
  // For the first row this reads: Bleed: "-3" is not a number of millimetres of 0 or more, such as
  // 3.
  QCOMPARE(shown, name + ": \"" + typed + "\" is not a number of millimetres of 0 or more, such as 3");
  // framepages says the same after its flag's name.
  QCOMPARE(QString::fromStdString(tool.standardError),
           "framepages: " + flag + ": \"" + typed + "\" is not a number of millimetres of 0 or more, such as 3\n");
  QCOMPARE(ReadAll(output), std::string("older file"));
  QCOMPARE(folder.FileNames(), std::vector<std::string>{"older.pdf"});
}

// Supplies main with a QApplication, which the widgets need. The class is declared in a source
// file and not in a header, so its generated code has to be included after it.
QTEST_MAIN(FramePagesDialogTest)
#include "FramePagesDialogTest.moc"
