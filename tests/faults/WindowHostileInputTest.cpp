// Hostile input through the window: a megabyte of page text, control,
// right-to-left and emoji texts, a path too long for the system, a path with
// a newline, and the largest page count cancelled after a moment. Each ends
// in its file or its message box, and a second Generate still works.

#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CFramePagesDialog.h"
#include "PdfReadBack.h"
#include "ResourceIds.h"
#include "TempFolder.h"
#include "TextPlacement.h"
#include "WindowCatcher.h"

namespace {

namespace fs = std::filesystem;

const QString kGenerated = QStringLiteral("PDF file generated");
constexpr const char* kOlderContent = "an older file that a cancelled run leaves alone\n";

QLineEdit* Field(const CFramePagesDialog& dialog, int id) { return dialog.ControlAs<QLineEdit>(id); }

// An unreadable file, one with warnings, or a page without text gives a bracketed placeholder
// instead of an index past the end, so a caller's QCOMPARE fails and prints the reason.
std::string FirstPageLine(const fs::path& file) {
  const auto pdf = testsupport::ReadPdf(file);
  if (pdf.anyWarnings || pdf.pages.empty()) return "(unreadable)";
  const auto texts = framepagetest::PlacedTexts(pdf.pages[0].operations);
  return texts.empty() ? "(no text)" : texts[0].text;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// QtTest runs the private slots of one object in turn, so folder_ is shared by all tests. The
// members above the slots are helpers and are not run as tests.
class WindowHostileInputTest : public QObject {
  Q_OBJECT

 private:
  // Only the output path is filled in. Tests that leave the other fields alone rely on the
  // dialog's initial page text, "Test page". A window that does not become active gives a warning,
  // not a failure.
  std::unique_ptr<CFramePagesDialog> OpenDialog(const fs::path& output) {
    auto dialog = std::make_unique<CFramePagesDialog>();
    dialog->Create();
    if (!QTest::qWaitForWindowActive(dialog.get())) qWarning("the window did not become active");
    Field(*dialog, IDC_OUTPUT_FILE)->setText(QString::fromStdString(output.string()));
    return dialog;
  }

  // Callers check messages and files straight after this returns, so they count on the whole run
  // ending within the click.
  static void Generate(CFramePagesDialog& dialog) {
    QTest::mouseClick(dialog.ControlAs<QPushButton>(IDC_GENERATE), Qt::LeftButton);
  }

  // A plain Generate after a hostile one writes its file.
  void ExpectASecondGenerateWorks(CFramePagesDialog& dialog, WindowCatcher& catcher) {
    const fs::path plain = folder_.File("plain.pdf");
    // All three fields are set again, because the hostile run left its own values in the same
    // dialog.
    Field(dialog, IDC_OUTPUT_FILE)->setText(QString::fromStdString(plain.string()));
    Field(dialog, IDC_PAGE_TEXT)->setText(QStringLiteral("Test page"));
    Field(dialog, IDC_PAGE_COUNT)->setText(QStringLiteral("2"));
    // Without this, the hostile run's message would still count and the size check below would see
    // two.
    catcher.ClearMessages();
    Generate(dialog);
    // QCOMPARE returns from the function on a mismatch, so the index on the next line is reached
    // only when a message exists.
    QCOMPARE(catcher.Messages().size(), std::size_t{1});
    QCOMPARE(catcher.Messages()[0].text, kGenerated);
    QCOMPARE(FirstPageLine(plain), std::string("Test page Page 1"));
  }

  testsupport::TempFolder folder_;

 private slots:
  // Runs after every test and every data row. Some tests compare the folder's full list of names,
  // so a leftover file would fail them.
  void cleanup() {
    for (const auto& entry : fs::directory_iterator(folder_.Path())) fs::remove_all(entry.path());
  }

  void pageTexts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("shown");  // the page line's WinAnsi bytes, before " Page 1"
    QTest::newRow("one megabyte") << QString(1'000'000, QLatin1Char('M')) << QByteArray(1'000'000, 'M');
    // The bytes 01, 1B and 7F each become one question mark, while "[31m" is plain text and stays.
    // The literal is split because "\x7fb" would read the b as another hex digit.
    QTest::newRow("control characters") << QStringLiteral(
                                               "a\x01\x1b[31m\x7f"
                                               "b")
                                        << QByteArray("a??[31m?b");
    // Four Hebrew letters give four marks, the space stays, and the direction override U+202E
    // gives one more before "abc".
    QTest::newRow("right to left") << QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u202Eabc")
                                   << QByteArray("???? ?abc");
    // One mark stands for each code point, not each UTF-16 unit: the first emoji gives one, and
    // the last group gives five, from three emoji and two joiners.
    QTest::newRow("emoji") << QString::fromUtf8("\U0001F642 ok \U0001F468\u200D\U0001F469\u200D\U0001F467")
                           << QByteArray("? ok ?????");
  }

  void pageTexts() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, shown);
    WindowCatcher catcher;
    const fs::path output = folder_.File("text.pdf");
    const auto dialog = OpenDialog(output);
    Field(*dialog, IDC_PAGE_TEXT)->setText(typed);
    Generate(*dialog);
    QCOMPARE(catcher.Messages().size(), std::size_t{1});
    QCOMPARE(catcher.Messages()[0].text, kGenerated);
    QCOMPARE(FirstPageLine(output), shown.toStdString() + " Page 1");
    ExpectASecondGenerateWorks(*dialog, catcher);
  }

  void pathTooLongForTheSystem() {
    WindowCatcher catcher;
    // The 1 is for the separator: a folder path of 20 characters gets a name of 3979, 4000 in all.
    // That is below Linux's 4096-byte path limit, so it is the single name, far over 255 bytes,
    // that is too long.
    const std::string path = (folder_.Path() / std::string(4000 - folder_.Path().string().size() - 1, 'p')).string();
    const auto dialog = OpenDialog(path);
    Generate(*dialog);
    QCOMPARE(catcher.Messages().size(), std::size_t{1});
    QCOMPARE(catcher.Messages()[0].icon, QMessageBox::Warning);
    QCOMPARE(catcher.Messages()[0].text.toStdString(),
             "PDF error: Couldn't open the PDF file '" + path + "': File name too long.");
    QVERIFY(folder_.FileNames().empty());
    ExpectASecondGenerateWorks(*dialog, catcher);
  }

  void pathWithANewline() {
    WindowCatcher catcher;
    const fs::path output = folder_.File("first\nsecond.pdf");
    const auto dialog = OpenDialog(output);
    Generate(*dialog);
    QCOMPARE(catcher.Messages().size(), std::size_t{1});
    QCOMPARE(catcher.Messages()[0].text, kGenerated);
    // The field takes the path as given, so the file has exactly that name.
    QCOMPARE(dialog->Setup().outputPath, output.string());
    QCOMPARE(folder_.FileNames(), std::vector<std::string>{"first\nsecond.pdf"});
    QCOMPARE(FirstPageLine(output), std::string("Test page Page 1"));
  }

  void largestPageCountCancelledAfterAMoment() {
    WindowCatcher catcher;
    const fs::path output = folder_.File("older.pdf");
    std::ofstream(output, std::ios::binary) << kOlderContent;
    const auto dialog = OpenDialog(output);
    // With no delay the progress dialog can appear at once, for the catcher's answer to work on.
    dialog->SetProgressDelay(std::chrono::milliseconds(0));
    Field(*dialog, IDC_PAGE_COUNT)->setText(QStringLiteral("2147483647"));
    int pagesAtCancel = 0;
    // Registered before Generate, which returns only when the run is over. The timer lets the run
    // go on for half a second before cancelling.
    catcher.Answer<QProgressDialog>([&](QProgressDialog* progress) {
      QTimer::singleShot(500, progress, [progress, &pagesAtCancel] {
        // Read before cancel(), which resets the dialog and with it the value.
        pagesAtCancel = progress->value();
        progress->cancel();
      });
    });
    Generate(*dialog);
    QVERIFY(catcher.AllAnswered());
    QVERIFY2(pagesAtCancel > 0, "the writer made no progress before Cancel");
    QVERIFY(catcher.Messages().empty());  // a cancelled run reports nothing
    QCOMPARE(ReadAll(output), std::string(kOlderContent));
    QCOMPARE(folder_.FileNames(), std::vector<std::string>{"older.pdf"});
    ExpectASecondGenerateWorks(*dialog, catcher);
  }
};

QTEST_MAIN(WindowHostileInputTest)
#include "WindowHostileInputTest.moc"
