// The Varnholt window on Windows, driven from a second thread while the dialog
// runs its real modal loop: fields, Generate, a bad number's message and focus,
// Enter, Esc, the About and print marks items of the system menu, F1, and a
// PDF error box.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CFramePagesDialog.h"
#include "FailingPageCodeEncoder.h"
#include "Help.h"
#include "MessageBoxes.h"
#include "PaperSizeMenu.h"
#include "PrintSettingsCases.h"
#include "ResourceIds.h"
#include "WideText.h"
#include "WindowDriver.h"
#include "WindowsTestSupport.h"

namespace {

using wintests::WindowDriver;

// What a message box showed, copied while it was open: by the time a test compares the texts, the
// box itself is destroyed.
struct Box {
  std::string caption;
  std::string text;
};

// Waits for the box over `owner`, reads it and presses Enter on it.
Box AnswerBox(WindowDriver& driver, HWND owner) {
  HWND box = driver.WaitForOwnedDialog(owner);
  Box seen{WindowDriver::Text(box), WindowDriver::MessageBoxText(box)};
  // FocusIn waits until the focus has reached the box, so Enter goes to the control that has it
  // and not to a box still being set up.
  WindowDriver::Key(driver.FocusIn(box), VK_RETURN);
  // Without this wait the next step could find the closing box again, or send its key while the
  // focus has not yet gone back to the owner.
  driver.WaitUntilGone(box);
  return seen;
}

// Found as the window without an owner. The progress dialog has the same caption, but the main
// window owns it, so the two searches do not mix.
HWND MainWindow(WindowDriver& driver) { return driver.WaitForWindow(L"Varnholt"); }

// Converted to UTF-8 once, at the first call, because the texts read from windows through the
// driver are UTF-8 too.
const std::string& Title() {
  static const std::string title = varnholt::win32::Utf8FromWide(framework::ApplicationTitle());
  return title;
}

TEST(WindowOnWindows, OpensWithTheDefaultsFocusInOuterHeightAndEscEnds) {
  CFramePagesDialog dialog;
  // The dialog runs on this thread and the second lambda on another. Messages the script sends are
  // answered by the dialog's own loop, and RunWithDriver gives back what DoModal returned, here
  // the way the window was ended.
  const INT_PTR result = wintests::RunWithDriver(
      [&] { return dialog.DoModal(); },
      [](WindowDriver& driver) {
        HWND window = MainWindow(driver);
        const std::pair<int, const char*> expected[] = {
            {IDC_OUTER_WIDTH, "230"},  {IDC_OUTER_HEIGHT, "317"},    {IDC_INNER_WIDTH, "210"},
            {IDC_INNER_HEIGHT, "297"}, {IDC_OFFSET_X, "10"},         {IDC_OFFSET_Y, "10"},
            {IDC_LINE_WIDTH, "0.1"},   {IDC_PAGE_TEXT, "Test page"}, {IDC_OUTPUT_FILE, "c:\\temp\\testpage.pdf"},
            {IDC_PAGE_COUNT, "1"},     {IDC_GENERATE, "Generate"},
        };
        for (const auto& [id, text] : expected) EXPECT_EQ(WindowDriver::Text(GetDlgItem(window, id)), text) << id;
        EXPECT_EQ(SendDlgItemMessageW(window, IDC_CHOP_DECIMALS, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        HWND outerHeight = GetDlgItem(window, IDC_OUTER_HEIGHT);
        EXPECT_EQ(driver.FocusedWindow(), outerHeight);
        // The values set here differ from the expected ones (0 and 3), so the checks pass only if
        // the field has filled them in. "317" has three characters: a selection from 0 to 3 is the
        // whole text.
        DWORD start = 1, end = 0;
        SendMessageW(outerHeight, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 3u);
        WindowDriver::Key(outerHeight, VK_ESCAPE);
      });
  EXPECT_EQ(result, IDCANCEL);
}

TEST(WindowOnWindows, TypedValuesGenerateAFileWithThoseValuesAndEnterEnds) {
  wintests::TempFolder folder;
  const std::string path = wintests::Utf8FromPath(folder.File("Prüfung €.pdf"));
  CFramePagesDialog dialog;
  const INT_PTR result =
      wintests::RunWithDriver([&] { return dialog.DoModal(); },
                              [&](WindowDriver& driver) {
                                HWND window = MainWindow(driver);
                                WindowDriver::SetText(GetDlgItem(window, IDC_OUTER_WIDTH), "150.5");
                                WindowDriver::SetText(GetDlgItem(window, IDC_OUTER_HEIGHT), "200");
                                WindowDriver::SetText(GetDlgItem(window, IDC_PAGE_TEXT), "Prüfseite");
                                WindowDriver::SetText(GetDlgItem(window, IDC_PAGE_COUNT), "3");
                                WindowDriver::SetText(GetDlgItem(window, IDC_OUTPUT_FILE), path);
                                HWND generate = GetDlgItem(window, IDC_GENERATE);
                                // The focus comes first, since Enter presses the button that has
                                // it; in a field, Enter would mean OK and end the window.
                                WindowDriver::Focus(window, generate);
                                WindowDriver::Key(generate, VK_RETURN);
                                // The run ends with this box, so once it is answered the file is
                                // complete and the window takes keys again.
                                const Box box = AnswerBox(driver, window);
                                EXPECT_EQ(box.caption, Title());
                                EXPECT_EQ(box.text, "PDF file generated");
                                // Enter in a field: OK, which ends the window when every field parses.
                                HWND pageText = GetDlgItem(window, IDC_PAGE_TEXT);
                                // Moved away from Generate on purpose: with the focus still there,
                                // Enter would start a second run.
                                WindowDriver::Focus(window, pageText);
                                WindowDriver::Key(pageText, VK_RETURN);
                              });
  EXPECT_EQ(result, IDOK);
  const std::string pdf = wintests::ReadBytes(folder.File("Prüfung €.pdf"));
  // The typed "150.5" and "200" appear in the page's line with two decimals each.
  EXPECT_NE(pdf.find("(150.50 x 200.00)"), std::string::npos);
  // "ü" is written as the octal escape of its WinAnsi byte, 0xFC. Page 3 is the last of the three
  // typed in, so finding it shows that the page count arrived as well.
  EXPECT_NE(pdf.find(R"((Pr\374fseite Page 3))"), std::string::npos);
  EXPECT_EQ(dialog.Setup().pageCount, 3);
}

TEST(WindowOnWindows, ABadNumberIsNamedAndTheFieldGetsTheFocusWithItsTextSelected) {
  wintests::TempFolder folder;
  CFramePagesDialog dialog;
  const INT_PTR result = wintests::RunWithDriver(
      [&] { return dialog.DoModal(); },
      [&](WindowDriver& driver) {
        HWND window = MainWindow(driver);
        // The path points into the empty test folder, so a file written in spite of the bad number
        // would show up in the check of its names.
        WindowDriver::SetText(GetDlgItem(window, IDC_OUTPUT_FILE), wintests::Utf8FromPath(folder.File("x.pdf")));
        // A valid value, typed beside the bad one to see how far the fields are stored: after the
        // refusal this 111 is in the setup, while outer height keeps its default of 317.
        WindowDriver::SetText(GetDlgItem(window, IDC_INNER_WIDTH), "111");
        HWND outerHeight = GetDlgItem(window, IDC_OUTER_HEIGHT);
        WindowDriver::SetText(outerHeight, "abc");
        HWND generate = GetDlgItem(window, IDC_GENERATE);
        WindowDriver::Focus(window, generate);
        WindowDriver::Key(generate, VK_RETURN);
        const Box box = AnswerBox(driver, window);
        EXPECT_EQ(box.text, "Please enter a number.");
        EXPECT_EQ(box.caption, Title());
        // Waited for rather than read at once: the focus comes back to the field after the box has
        // closed, on the window's thread.
        EXPECT_TRUE(driver.WaitForFocus(outerHeight));
        DWORD start = 1, end = 0;
        SendMessageW(outerHeight, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 3u);
        // Enter with the bad field: the message again, and the window stays.
        WindowDriver::Key(outerHeight, VK_RETURN);
        // AnswerBox waits for a new box and fails without one, so this shows that Enter as OK
        // checks the fields just as Generate does.
        EXPECT_EQ(AnswerBox(driver, window).text, "Please enter a number.");
        EXPECT_TRUE(IsWindowVisible(window));
        WindowDriver::Key(outerHeight, VK_ESCAPE);
      });
  // IDCANCEL comes from the last Esc. Had Enter been accepted with the bad field, the result would
  // be IDOK.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(folder.FileNames().empty()) << "the writer never ran";
  EXPECT_EQ(dialog.Setup().innerWidth, 111.0) << "fields before the bad one are stored";
  EXPECT_EQ(dialog.Setup().outerHeight, 317.0);
}

TEST(WindowOnWindows, TheSystemMenuEndsWithASeparatorPaperSizesThePrintMarksItemAndTheAboutItemThatOpensTheAboutBox) {
  CFramePagesDialog dialog;
  wintests::RunWithDriver([&] { return dialog.DoModal(); },
                          [](WindowDriver& driver) {
                            HWND window = MainWindow(driver);
                            // FALSE asks for the window's own copy of the menu. TRUE would reset
                            // it to the system's standard menu and take the added items away.
                            HMENU menu = GetSystemMenu(window, FALSE);
                            const int count = GetMenuItemCount(menu);
                            // The added items are addressed from the end: in a menu of 11 they are
                            // at 7 (separator), 8 (paper sizes), 9 (print marks) and 10 (About).
                            // Fewer than 4 items would make the first position negative.
                            ASSERT_GE(count, 4);
                            EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(count - 4), MF_BYPOSITION) & MF_SEPARATOR,
                                      MF_SEPARATOR);
                            const auto itemText = [&](int position) {
                              wchar_t item[64] = {};
                              GetMenuStringW(menu, static_cast<UINT>(position), item, 64, MF_BYPOSITION);
                              return std::wstring(item);
                            };
                            EXPECT_EQ(itemText(count - 3), L"Paper &size");
                            // An item that opens a submenu is reached through GetSubMenu; the
                            // paper sizes in it must match PaperSizes() in number, and its first
                            // item must carry the command of index 0.
                            HMENU sizes = GetSubMenu(menu, count - 3);
                            ASSERT_NE(sizes, nullptr);
                            EXPECT_EQ(GetMenuItemCount(sizes), static_cast<int>(PaperSizes().size()));
                            EXPECT_EQ(GetMenuItemID(sizes, 0), static_cast<UINT>(PaperSizeCommand(0)));
                            EXPECT_EQ(itemText(count - 2), L"&Print marks and boxes...");
                            EXPECT_EQ(GetMenuItemID(menu, count - 2), static_cast<UINT>(IDM_PRINT_MARKS));
                            EXPECT_EQ(itemText(count - 1), L"&About Varnholt...");
                            EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUT));

                            // Opened twice, to see that closing the box leaves the window able to
                            // open it again.
                            for (int opening = 0; opening < 2; ++opening) {
                              // Posted, not sent: SendMessage would return only after the modal
                              // box had closed, and this thread would then never get to press Esc
                              // on it.
                              PostMessageW(window, WM_SYSCOMMAND, IDM_ABOUT, 0);
                              HWND about = driver.WaitForWindow(L"About Varnholt", window);
                              // The owner is disabled while the modal box is open, so no input
                              // reaches it.
                              EXPECT_FALSE(IsWindowEnabled(window));
                              HWND ok = GetDlgItem(about, IDOK);
                              EXPECT_EQ(WindowDriver::Text(ok), "OK");
                              WindowDriver::Key(driver.FocusIn(about), VK_ESCAPE);
                              driver.WaitUntilGone(about);
                            }
                            // Esc has closed the About box alone: the window still answers and its
                            // field is unchanged.
                            EXPECT_EQ(WindowDriver::Text(GetDlgItem(window, IDC_OUTER_HEIGHT)), "317");
                            WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
                          });
}

// The width `text` takes in `control`'s own font.
int TextExtent(HWND control, const std::wstring& text) {
  HDC context = GetDC(control);
  // A context from GetDC starts with the system font, which has other widths, so the control's own
  // font is selected for the measurement. The former object goes back before the context is
  // released.
  const HGDIOBJ previous = SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(context, text.data(), static_cast<int>(text.size()), &extent);
  SelectObject(context, previous);
  ReleaseDC(control, context);
  return extent.cx;
}

// A control's text as drawn: without the '&' that marks a mnemonic.
std::wstring ShownText(HWND control) {
  const std::string utf8 = WindowDriver::Text(control);
  const std::wstring text = varnholt::win32::WideFromUtf8(utf8).value_or(L"");
  // With SS_NOPREFIX the '&' is an ordinary character and is drawn, so it has to stay in the text
  // that is measured.
  if ((GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX) != 0) return text;
  std::wstring shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips the marker and keeps the character after it: "&Page" becomes "Page" and "A && B"
    // becomes "A & B". An '&' at the very end has nothing to mark and stays.
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// Where `control` lies in `dialog`'s client area.
RECT PlaceIn(HWND dialog, HWND control) {
  RECT frame{};
  GetWindowRect(control, &frame);
  // A null source window means screen coordinates. The rectangle is passed as two points, its
  // upper left and lower right corner, and both are moved into the dialog's client area.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
  return frame;
}

// Compares window classes, ignoring case. Check boxes are of the class Button as well, so they
// count here too.
bool IsFieldOrButton(HWND control) {
  wchar_t className[32] = {};
  GetClassNameW(control, className, 32);
  return _wcsicmp(className, L"Edit") == 0 || _wcsicmp(className, L"Button") == 0;
}

// Every text label and check box of `dialog` is wide enough for its text in
// its font, lies inside the dialog and covers no field or button; the number
// of controls checked.
int ExpectEveryTextWhole(HWND dialog) {
  RECT dialogClient{};
  GetClientRect(dialog, &dialogClient);
  int checked = 0;
  // Walks the dialog's direct children: GW_CHILD gives the first and GW_HWNDNEXT the next sibling,
  // until null.
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const std::wstring text = ShownText(control);
    // The style's type bits tell a left-aligned text from the other uses of the Static class, such
    // as icons and frames, which have no text to measure this way.
    const bool label = _wcsicmp(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT;
    const bool checkBox = _wcsicmp(className, L"Button") == 0 && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
    // Fields, push buttons and controls without text are passed over and not counted, so the
    // number returned covers labels and check boxes alone.
    if (text.empty() || !(label || checkBox)) continue;
    RECT client{};
    GetClientRect(control, &client);
    // A check box also needs room for its square, taken as the width of a menu check mark: with a
    // text of 80 pixels and a mark of 15 it needs 95.
    const int needed = TextExtent(control, text) + (checkBox ? GetSystemMetrics(SM_CXMENUCHECK) : 0);
    // A client area starts at 0, so its right edge is its width.
    EXPECT_LE(needed, client.right) << varnholt::win32::Utf8FromWide(text);
    const RECT frame = PlaceIn(dialog, control);
    EXPECT_GE(frame.left, 0) << varnholt::win32::Utf8FromWide(text);
    EXPECT_LE(frame.right, dialogClient.right) << varnholt::win32::Utf8FromWide(text);
    for (HWND other = GetWindow(dialog, GW_CHILD); other != nullptr; other = GetWindow(other, GW_HWNDNEXT)) {
      const RECT otherFrame = PlaceIn(dialog, other);
      RECT overlap{};
      // A check box is itself of the class Button and would overlap itself, hence `other !=
      // control`. IntersectRect answers true for a real overlap; controls that just touch pass.
      EXPECT_FALSE(other != control && IsFieldOrButton(other) && IntersectRect(&overlap, &frame, &otherFrame))
          << varnholt::win32::Utf8FromWide(text) << " covers " << WindowDriver::Text(other);
    }
    // The count lets the caller compare with the number it expects: a label that vanished, or lost
    // its text, changes the number instead of passing unseen.
    ++checked;
  }
  return checked;
}

TEST(WindowOnWindows, LabelsCheckBoxesAndThePageCountShowTheirTextWholeInTheDialogFont) {
  CFramePagesDialog dialog;
  wintests::RunWithDriver(
      [&] { return dialog.DoModal(); },
      [](WindowDriver& driver) {
        HWND window = MainWindow(driver);
        // The heading, the frames' two labels, "Units: mm", seven more labels and the check box.
        EXPECT_EQ(ExpectEveryTextWhole(window), 12);
        HWND pageCount = GetDlgItem(window, IDC_PAGE_COUNT);
        // The second is the largest 32-bit count, ten digits long.
        for (const char* count : {"2000000", "2147483647"}) {
          WindowDriver::SetText(pageCount, count);
          RECT shown{};
          // EM_GETRECT gives the part of the field in which text is drawn, without the border and
          // margins, so it is the room the digits really have.
          SendMessageW(pageCount, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
          EXPECT_LE(TextExtent(pageCount, varnholt::win32::WideFromUtf8(count).value_or(L"")), shown.right - shown.left)
              << count;
        }

        // Posted, because the dialog it opens is modal: a sent message would hold this thread
        // until that dialog had closed.
        PostMessageW(window, WM_SYSCOMMAND, IDM_PRINT_MARKS, 0);
        HWND marks = driver.WaitForWindow(L"Print marks and boxes", window);
        // Four labels and ten check boxes.
        EXPECT_EQ(ExpectEveryTextWhole(marks), 14);
        WindowDriver::Key(driver.FocusIn(marks), VK_ESCAPE);
        driver.WaitUntilGone(marks);

        PostMessageW(window, WM_SYSCOMMAND, IDM_ABOUT, 0);
        HWND about = driver.WaitForWindow(L"About Varnholt", window);
        EXPECT_EQ(ExpectEveryTextWhole(about), 2);
        WindowDriver::Key(driver.FocusIn(about), VK_ESCAPE);
        driver.WaitUntilGone(about);
        WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
      });
}

// Generate pressed with Enter; the box it ends with, answered.
Box GenerateInto(WindowDriver& driver, HWND window, const std::filesystem::path& path) {
  // The file name is set just before the run, after any settings the caller made in other dialogs.
  WindowDriver::SetText(GetDlgItem(window, IDC_OUTPUT_FILE), wintests::Utf8FromPath(path));
  HWND generate = GetDlgItem(window, IDC_GENERATE);
  WindowDriver::Focus(window, generate);
  WindowDriver::Key(generate, VK_RETURN);
  // Needs a run that ends with a message, so a cancelled one must not go through here. On return
  // the box is destroyed, and the caller may press the next key at once.
  return AnswerBox(driver, window);
}

TEST(WindowOnWindows, PrintMarksSettingsFromTheSystemMenuReachTheFile) {
  wintests::TempFolder folder;
  const auto path = folder.File("marks.pdf");
  CFramePagesDialog dialog;
  wintests::RunWithDriver(
      [&] { return dialog.DoModal(); },
      [&](WindowDriver& driver) {
        HWND window = MainWindow(driver);
        PostMessageW(window, WM_SYSCOMMAND, IDM_PRINT_MARKS, 0);
        HWND marks = driver.WaitForWindow(L"Print marks and boxes", window);
        EXPECT_FALSE(IsWindowEnabled(window));
        // "3" must arrive as 3.0 in the setup, which is compared after the window has ended.
        WindowDriver::SetText(GetDlgItem(marks, IDC_BLEED), "3");
        HWND boxes = GetDlgItem(marks, IDC_BOXES);
        WindowDriver::Focus(marks, boxes);
        EXPECT_TRUE(driver.WaitForFocus(boxes));
        // Space toggles the check box that has the focus, as a user would do it.
        WindowDriver::Key(boxes, VK_SPACE);
        // Key posts its messages, so the box changes a little later on the window's thread. The
        // state is polled before Enter takes the settings over.
        EXPECT_TRUE(WindowDriver::WaitFor([&] { return SendMessageW(boxes, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
        // Enter on a check box does not toggle it: the dialog manager gives it to the default
        // button, so the settings are accepted.
        WindowDriver::Key(boxes, VK_RETURN);
        driver.WaitUntilGone(marks);

        EXPECT_EQ(GenerateInto(driver, window, path).text, "PDF file generated");
        WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
      });
  // The dialog object outlives its window, so the settings can still be read here.
  EXPECT_EQ(dialog.Setup().bleed, 3.0);
  EXPECT_TRUE(dialog.Setup().boxes);
  const std::string pdf = wintests::ReadBytes(path);
  for (const char* key : {"/TrimBox", "/BleedBox", "/ArtBox"}) EXPECT_NE(pdf.find(key), std::string::npos) << key;
}

// The PDF/X-4 check box reads NimbusSans-Bold beside the program and writes
// what framepages.exe --pdfx writes.
TEST(WindowOnWindows, ThePdfxCheckBoxWritesTheSameFileAsFramePagesPdfx) {
  // _putenv_s: the C runtime's copy too, which the page writer in this process reads.
  ASSERT_EQ(_putenv_s("SOURCE_DATE_EPOCH", "1765843200"), 0);
  wintests::TempFolder folder;
  const auto path = folder.File("pdfx window.pdf");
  CFramePagesDialog dialog;
  wintests::RunWithDriver(
      [&] { return dialog.DoModal(); },
      [&](WindowDriver& driver) {
        HWND window = MainWindow(driver);
        PostMessageW(window, WM_SYSCOMMAND, IDM_PRINT_MARKS, 0);
        HWND marks = driver.WaitForWindow(L"Print marks and boxes", window);
        HWND pdfx = GetDlgItem(marks, IDC_PDFX);
        WindowDriver::Focus(marks, pdfx);
        EXPECT_TRUE(driver.WaitForFocus(pdfx));
        WindowDriver::Key(pdfx, VK_SPACE);
        EXPECT_TRUE(WindowDriver::WaitFor([&] { return SendMessageW(pdfx, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
        WindowDriver::Key(pdfx, VK_RETURN);
        driver.WaitUntilGone(marks);

        EXPECT_EQ(GenerateInto(driver, window, path).text, "PDF file generated");
        WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
      });
  const auto fromTool = folder.File("pdfx tool.pdf");
  // The tool runs as a child process and takes over this process's environment, so it starts while
  // the fixed time is still set.
  const auto tool =
      wintests::Run(wintests::ProgramBeside(L"framepages.exe"), {"--pdfx", "-o", wintests::Utf8FromPath(fromTool)});
  // An empty value removes the variable. This stands before the ASSERT below, which could leave
  // the test early and hand the fixed time on to later tests.
  _putenv_s("SOURCE_DATE_EPOCH", "");

  EXPECT_TRUE(dialog.Setup().pdfx);
  ASSERT_EQ(tool.exitCode, 0u) << tool.standardError;
  const std::string pdf = wintests::ReadBytes(path);
  EXPECT_NE(pdf.find("/FontFile3"), std::string::npos);
  // Compared with == inside EXPECT_TRUE, so that a difference prints the short message and not two
  // whole PDF files.
  EXPECT_TRUE(pdf == wintests::ReadBytes(fromTool)) << "the files differ";
}

TEST(WindowOnWindows, APaperSizeFromTheSystemMenuFillsTheFramesWithATenMillimetreMargin) {
  // Looked up by name, since the menu command depends on the size's place in the table.
  std::size_t a4 = 0;
  while (a4 < PaperSizes().size() && PaperSizes()[a4].name != "A4") ++a4;
  // Past the end there is no such size, and no command to post for it.
  ASSERT_LT(a4, PaperSizes().size());
  CFramePagesDialog dialog;
  wintests::RunWithDriver([&] { return dialog.DoModal(); },
                          [&](WindowDriver& driver) {
                            HWND window = MainWindow(driver);
                            PostMessageW(window, WM_SYSCOMMAND, static_cast<WPARAM>(PaperSizeCommand(a4)), 0);
                            HWND outerWidth = GetDlgItem(window, IDC_OUTER_WIDTH);
                            // The command was posted, so the test waits for its effect: the outer
                            // width goes from its default of 230 to 210. The other fields are read
                            // after that.
                            EXPECT_TRUE(WindowDriver::WaitFor([&] { return WindowDriver::Text(outerWidth) == "210"; }));
                            // A4 is 210 by 297. A margin of 10 on each side leaves 210 - 20 = 190
                            // and 297 - 20 = 277 for the inner frame, which starts at 10, 10.
                            const std::pair<int, const char*> shown[] = {
                                {IDC_OUTER_WIDTH, "210"},  {IDC_OUTER_HEIGHT, "297"}, {IDC_INNER_WIDTH, "190"},
                                {IDC_INNER_HEIGHT, "277"}, {IDC_OFFSET_X, "10"},      {IDC_OFFSET_Y, "10"}};
                            for (const auto& [id, text] : shown)
                              EXPECT_EQ(WindowDriver::Text(GetDlgItem(window, id)), text) << id;
                            WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
                          });
}

TEST(WindowOnWindows, AnUnwritablePathGivesThePdfErrorBoxAndLeavesTheOlderFile) {
  wintests::TempFolder folder;
  const auto path = folder.File("older.pdf");
  const std::string older = "older bytes\r\n";
  wintests::WriteBytes(path, older);
  // The read-only attribute is what makes the system refuse to replace the file, with the access
  // denied error whose text the box must carry.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  CFramePagesDialog dialog;
  wintests::RunWithDriver([&] { return dialog.DoModal(); },
                          [&](WindowDriver& driver) {
                            HWND window = MainWindow(driver);
                            WindowDriver::SetText(GetDlgItem(window, IDC_OUTPUT_FILE), wintests::Utf8FromPath(path));
                            HWND generate = GetDlgItem(window, IDC_GENERATE);
                            WindowDriver::Focus(window, generate);
                            WindowDriver::Key(generate, VK_RETURN);
                            EXPECT_EQ(AnswerBox(driver, window).text,
                                      "PDF error: Couldn't open the PDF file '" + wintests::Utf8FromPath(path) +
                                          "': " + varnholt::win32::SystemErrorText(ERROR_ACCESS_DENIED) + ".");
                            // The error has not ended the window: it takes the focus again and
                            // needs its own Esc.
                            WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
                          });
  EXPECT_EQ(wintests::ReadBytes(path), older);
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"older.pdf"});
}

// A run of two billion pages into `path`, started with Enter on Generate: long
// enough to be cancelled or closed whenever a test likes. Answers Generate.
HWND StartLongRun(WindowDriver& driver, HWND window, const std::filesystem::path& path) {
  WindowDriver::SetText(GetDlgItem(window, IDC_OUTPUT_FILE), wintests::Utf8FromPath(path));
  WindowDriver::SetText(GetDlgItem(window, IDC_PAGE_COUNT), "2000000000");
  HWND generate = GetDlgItem(window, IDC_GENERATE);
  WindowDriver::Focus(window, generate);
  // The button must have the focus before Enter, or the key could act on another control.
  EXPECT_TRUE(driver.WaitForFocus(generate));
  WindowDriver::Key(generate, VK_RETURN);
  // Returns as soon as the key is posted; the run may not have started yet. A caller that needs it
  // under way waits for the progress dialog.
  return generate;
}

TEST(WindowOnWindows, ALongRunShowsItsProgressAndCancelLeavesTheOlderFile) {
  wintests::TempFolder folder;
  const auto path = folder.File("older.pdf");
  const std::string older = "older bytes";
  wintests::WriteBytes(path, older);
  CFramePagesDialog dialog;
  // No delay: the progress dialog comes up at once instead of after its usual wait.
  dialog.SetProgressDelay(std::chrono::milliseconds(0));
  const INT_PTR result = wintests::RunWithDriver(
      [&] { return dialog.DoModal(); },
      [&](WindowDriver& driver) {
        HWND window = MainWindow(driver);
        StartLongRun(driver, window, path);

        // The caption is the main window's too, so the owner is given to get the progress dialog.
        HWND progress = driver.WaitForWindow(L"Varnholt", window);
        EXPECT_FALSE(IsWindowEnabled(window)) << "the window takes no input during the run";
        // Searched by its window class among the dialog's children, with no need for the control's
        // number.
        HWND bar = FindWindowExW(progress, nullptr, PROGRESS_CLASSW, nullptr);
        ASSERT_NE(bar, nullptr) << "no progress bar";
        // A position above 0 shows that pages are being written before the run is cancelled.
        EXPECT_TRUE(WindowDriver::WaitFor([&] { return SendMessageW(bar, PBM_GETPOS, 0, 0) > 0; }));
        // With FALSE the message returns the upper limit. Two billion still fits the bar's signed
        // 32-bit range, which ends at 2147483647.
        EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 2000000000);
        EXPECT_TRUE(WindowDriver::Text(GetDlgItem(progress, 1100)).ends_with(" of 2000000000"));
        WindowDriver::Key(driver.FocusIn(progress), VK_ESCAPE);
        // The cancelled run has to leave its dialog first, so that the next Esc goes to the main
        // window and ends it.
        driver.WaitUntilGone(progress);
        // A cancelled run reports nothing: the next key reaches the window itself.
        WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
      });
  // This result belongs to the second Esc, which ended the window; the first one stopped only the
  // run.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(wintests::ReadBytes(path), older);
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"older.pdf"});
}

// F1 as the keyboard gives it (WM_HELP cannot be posted: it carries a pointer).
TEST(WindowOnWindows, F1OpensTheHelpPageAtTheContextOfTheWindowOrSaysItCannot) {
  // The opener is called on the window's thread while the script counts on its own, so both take
  // the lock before they touch `opened`.
  std::mutex lock;
  std::vector<std::wstring> opened;
  // Replaces the step that would open the page, so no browser starts and the address can be
  // compared.
  framework::SetHelpOpener([&](const std::wstring& url) {
    const std::scoped_lock hold(lock);
    opened.push_back(url);
    return true;
  });
  const auto openedCount = [&] {
    const std::scoped_lock hold(lock);
    return opened.size();
  };
  const std::wstring page = framework::DefaultHelpPage();
  // A page left by an earlier run would spoil the first step, which needs it missing. If there is
  // none, the call fails and nothing is lost.
  DeleteFileW(page.c_str());
  CFramePagesDialog dialog;
  wintests::RunWithDriver([&] { return dialog.DoModal(); },
                          [&](WindowDriver& driver) {
                            HWND window = MainWindow(driver);
                            // No help page beside the program.
                            driver.TypeKey(window, VK_F1);
                            EXPECT_EQ(AnswerBox(driver, window).text, "Failed to launch help.");
                            // Without a page the opener is not even asked; the box is the whole
                            // answer.
                            EXPECT_EQ(openedCount(), 0u);
                            // With one there, the opener gets it at the context of the window that has the focus.
                            wintests::WriteBytes(page, "<html></html>");
                            driver.TypeKey(window, VK_F1);
                            // The key goes through the system's input queue and the window's
                            // thread, so the call is waited for. Going on earlier could open the
                            // About box before this F1 was handled and change its context.
                            EXPECT_TRUE(driver.WaitFor([&] { return openedCount() == 1; }));
                            PostMessageW(window, WM_SYSCOMMAND, IDM_ABOUT, 0);
                            HWND about = driver.WaitForWindow(L"About Varnholt", window);
                            driver.TypeKey(about, VK_F1);
                            EXPECT_TRUE(driver.WaitFor([&] { return openedCount() == 2; }));
                            WindowDriver::Key(driver.FocusIn(about), VK_ESCAPE);
                            driver.WaitUntilGone(about);
                            WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
                          });
  DeleteFileW(page.c_str());
  // The opener holds references to `lock` and `opened`, which end with this test, so it must be
  // taken out before the test returns.
  framework::SetHelpOpener({});
  // Read without the lock, as the script and the dialog are both over. The ASSERT guards the two
  // indexes below.
  ASSERT_EQ(opened.size(), 2u);
  for (const std::wstring& one : opened) EXPECT_EQ(one.substr(0, 8), L"file:///") << varnholt::win32::Utf8FromWide(one);
  // The first F1 came from the main window and the second from the About box, so the two addresses
  // name the same page with different contexts.
  EXPECT_TRUE(opened[0].ends_with(L"/windows_window_test.html#context-131174"))
      << varnholt::win32::Utf8FromWide(opened[0]);
  EXPECT_TRUE(opened[1].ends_with(L"/windows_window_test.html#context-131172"))
      << varnholt::win32::Utf8FromWide(opened[1]);
}

// Settings made in the print marks dialog, OK pressed as a user does. Runs on the driver's thread.
void SetPrintMarks(WindowDriver& driver, HWND window, const std::string& field, const std::string& typed,
                   const std::vector<int>& checks) {
  PostMessageW(window, WM_SYSCOMMAND, IDM_PRINT_MARKS, 0);
  HWND marks = driver.WaitForWindow(L"Print marks and boxes", window);
  // An empty `field` types nothing and leaves the lengths as they are. "slug" fills the slug, and
  // any other name fills the bleed.
  if (!field.empty()) WindowDriver::SetText(GetDlgItem(marks, field == "slug" ? IDC_SLUG : IDC_BLEED), typed);
  // Sets the state outright instead of toggling it, so a box that is already checked stays
  // checked.
  for (int id : checks) SendDlgItemMessageW(marks, id, BM_SETCHECK, BST_CHECKED, 0);
  HWND boxes = GetDlgItem(marks, IDC_BOXES);
  WindowDriver::Focus(marks, boxes);
  EXPECT_TRUE(driver.WaitForFocus(boxes));
  // The focus is on a check box, where Enter means OK. The settings count from then on, and the
  // wait that follows lets the main window be used again.
  WindowDriver::Key(boxes, VK_RETURN);
  driver.WaitUntilGone(marks);
}

class PrintSettingsOnWindows : public testing::TestWithParam<testsupport::PrintSettingsCase> {};

// The window's file is byte for byte framepages.exe's for the same flags,
// which windows_output_matches_linux holds to the Linux framepages' bytes.
TEST_P(PrintSettingsOnWindows, WriteWhatFramepagesWrites) {
  const testsupport::PrintSettingsCase& row = GetParam();
  // PDF/X files carry their dates; _putenv_s sets the C runtime's copy too,
  // which the page writer in this process reads, and framepages.exe inherits it.
  if (row.pdfx) {
    ASSERT_EQ(_putenv_s("SOURCE_DATE_EPOCH", testsupport::kSourceDateEpoch), 0);
  }
  wintests::TempFolder folder;
  const auto fromWindow = folder.File("window.pdf");
  const auto fromTool = folder.File("tool.pdf");
  CFramePagesDialog dialog;
  wintests::RunWithDriver([&] { return dialog.DoModal(); },
                          [&](WindowDriver& driver) {
                            HWND window = MainWindow(driver);
                            // An empty bleed in the row gives an empty field name, so nothing is
                            // typed; with "3" the call types 3 into the bleed field.
                            SetPrintMarks(driver, window, *row.bleed != '\0' ? "bleed" : "", row.bleed, row.checks);
                            EXPECT_EQ(GenerateInto(driver, window, fromWindow).text, "PDF file generated");
                            WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
                          });
  std::vector<std::string> flags{"-o", wintests::Utf8FromPath(fromTool)};
  // The row's flags are the tool's way to say what `checks` and `bleed` say in the window, so both
  // halves of a row must describe the same settings.
  flags.insert(flags.end(), row.flags.begin(), row.flags.end());
  const auto tool = wintests::Run(wintests::ProgramBeside(L"framepages.exe"), flags);
  // Taken back after the tool has run, as it inherits the value, and before the ASSERTs, so that a
  // failure does not pass it on to the next row.
  if (row.pdfx) _putenv_s("SOURCE_DATE_EPOCH", "");
  ASSERT_EQ(tool.exitCode, 0u) << tool.standardError;
  const std::string windowBytes = wintests::ReadBytes(fromWindow);
  // Two empty contents would be equal as well, so the window's file must hold something before the
  // comparison means anything.
  ASSERT_FALSE(windowBytes.empty());
  EXPECT_TRUE(windowBytes == wintests::ReadBytes(fromTool)) << "the window's file differs from framepages.exe's";
}

INSTANTIATE_TEST_SUITE_P(Table, PrintSettingsOnWindows, testing::ValuesIn(testsupport::PrintSettingsCases()),
                         [](const testing::TestParamInfo<testsupport::PrintSettingsCase>& tested) {
                           return std::string(tested.param.name);
                         });

// The page code's encoder failing is a warning like every other writing
// failure: no abort, no file, and the window stays open for the next try.
TEST(WindowOnWindows, AFailingPageCodeEncoderIsAWarningAndNoFile) {
  wintests::TempFolder folder;
  const auto path = folder.File("code.pdf");
  // No line below uses it by name: it has its effect by existing, so it is made before the window
  // runs and lives until the test ends.
  const testsupport::FailingPageCodeEncoder failing;
  CFramePagesDialog dialog;
  // Declared outside the script, so its text can be compared after the window has closed.
  Box box;
  wintests::RunWithDriver([&] { return dialog.DoModal(); },
                          [&](WindowDriver& driver) {
                            HWND window = MainWindow(driver);
                            SetPrintMarks(driver, window, "", "", {IDC_MARK_CODE});
                            box = GenerateInto(driver, window, path);
                            EXPECT_TRUE(IsWindowVisible(window));
                            WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
                          });
  // rfind with position 0 finds the text only at the very start. The code's content after "P1/1 "
  // is left open, and the message's end is checked on its own.
  EXPECT_EQ(box.text.rfind("Couldn't write the PDF file '" + wintests::Utf8FromPath(path) +
                               "': the page's QR code cannot hold \"VARNHOLT1 P1/1 ",
                           0),
            0u)
      << box.text;
  EXPECT_TRUE(box.text.ends_with(". No file was written.")) << box.text;
  EXPECT_TRUE(folder.FileNames().empty());
}

// One length with its two names. Window and tool give the same `message`; the window puts `label`
// before it, as in "Bleed: ...", and the tool its own name and `flag`, as in "framepages: --bleed:
// ...".
struct NegativeLength {
  const char* field;
  const char* label;  // the field's name in the window's message
  const char* flag;
  const char* message;
};

// googletest finds this function by its name and uses it to print the parameter; without it the
// output would show the struct's raw bytes.
void PrintTo(const NegativeLength& length, std::ostream* out) { *out << length.field; }

class NegativeLengthOnWindows : public testing::TestWithParam<NegativeLength> {};

// Refused with framepages' rule and words, and nothing written.
TEST_P(NegativeLengthOnWindows, IsRefusedAsFramepagesRefusesIt) {
  wintests::TempFolder folder;
  const auto path = folder.File("older.pdf");
  wintests::WriteBytes(path, "older bytes");
  CFramePagesDialog dialog;
  // Must agree with the number quoted in the row's message: -3 for the bleed and -5 for the slug.
  const std::string typed = std::string(GetParam().field) == "bleed" ? "-3" : "-5";
  wintests::RunWithDriver([&] { return dialog.DoModal(); },
                          [&](WindowDriver& driver) {
                            HWND window = MainWindow(driver);
                            SetPrintMarks(driver, window, GetParam().field, typed, {IDC_MARK_TRIM});
                            // The print marks dialog has accepted the negative value; the refusal
                            // comes here, when Generate is pressed.
                            EXPECT_EQ(GenerateInto(driver, window, path).text,
                                      std::string(GetParam().label) + ": " + GetParam().message);
                            WindowDriver::Key(driver.FocusIn(window), VK_ESCAPE);
                          });
  EXPECT_EQ(wintests::ReadBytes(path), "older bytes");
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"older.pdf"});
  // Given the same path as the window, after the older file has been checked. Status 2 is the
  // tool's refusal of a flag's value.
  const auto tool = wintests::Run(wintests::ProgramBeside(L"framepages.exe"),
                                  {"--marks", "trim", GetParam().flag, typed, "-o", wintests::Utf8FromPath(path)});
  EXPECT_EQ(tool.exitCode, 2u);
  EXPECT_EQ(tool.standardError, "framepages: " + std::string(GetParam().flag) + ": " + GetParam().message + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, NegativeLengthOnWindows,
    testing::Values(
        NegativeLength{"bleed", "Bleed", "--bleed", "\"-3\" is not a number of millimetres of 0 or more, such as 3"},
        NegativeLength{"slug", "Slug", "--slug", "\"-5\" is not a number of millimetres of 0 or more, such as 3"}),
    [](const testing::TestParamInfo<NegativeLength>& tested) { return std::string(tested.param.field); });

// Esc before the progress dialog shows stops the run at once: it is not left
// queued until the run ends (here: never), and the next Esc ends the window.
TEST(WindowOnWindows, EscBeforeTheProgressDialogShowsCancelsTheRun) {
  wintests::TempFolder folder;
  const auto path = folder.File("older.pdf");
  wintests::WriteBytes(path, "older bytes");
  CFramePagesDialog dialog;
  // With an hour's delay no progress dialog appears during the test, so Esc has to be noticed by
  // the run itself.
  dialog.SetProgressDelay(std::chrono::hours(1));
  const INT_PTR result = wintests::RunWithDriver([&] { return dialog.DoModal(); },
                                                 [&](WindowDriver& driver) {
                                                   HWND window = MainWindow(driver);
                                                   HWND generate = StartLongRun(driver, window, path);
                                                   WindowDriver::Key(generate, VK_ESCAPE);
                                                   // Until the window is gone: the first Esc the run takes, a later one
                                                   // ends the window.
                                                   EXPECT_TRUE(WindowDriver::WaitFor([&] {
                                                     // Looked at before the key is posted: once the
                                                     // window is gone, the button's handle is no longer
                                                     // valid.
                                                     if (!IsWindow(window)) return true;
                                                     // Pressed again on each round, since one Esc may be
                                                     // used up by stopping the run and the window then
                                                     // needs another.
                                                     WindowDriver::Key(generate, VK_ESCAPE);
                                                     // Gives the window's thread time to act on the key
                                                     // before the window is checked and the next one is
                                                     // posted.
                                                     Sleep(200);
                                                     return !IsWindow(window);
                                                   }));
                                                 });
  EXPECT_EQ(result, IDCANCEL);
  // The file is untouched although the run had no dialog and gave no message.
  EXPECT_EQ(wintests::ReadBytes(path), "older bytes");
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"older.pdf"});
}

// WM_CLOSE during a run, as the close box and Alt+F4 send it: the run stops
// and the window closes once it is over, without a message.
TEST(WindowOnWindows, CloseDuringARunCancelsItAndThenClosesTheWindow) {
  wintests::TempFolder folder;
  const auto path = folder.File("older.pdf");
  wintests::WriteBytes(path, "older bytes");
  CFramePagesDialog dialog;
  dialog.SetProgressDelay(std::chrono::milliseconds(0));
  const INT_PTR result = wintests::RunWithDriver([&] { return dialog.DoModal(); },
                                                 [&](WindowDriver& driver) {
                                                   HWND window = MainWindow(driver);
                                                   StartLongRun(driver, window, path);
                                                   // The dialog's coming shows that the run is under
                                                   // way, so the close that follows really falls into
                                                   // it.
                                                   HWND progress = driver.WaitForWindow(L"Varnholt", window);
                                                   EXPECT_FALSE(IsWindowEnabled(window));
                                                   // A disabled window gets no mouse or keyboard input,
                                                   // but posted messages still reach it, so the close
                                                   // arrives during the run.
                                                   PostMessageW(window, WM_CLOSE, 0, 0);
                                                   driver.WaitUntilGone(window);
                                                   // The progress dialog is owned by the window and
                                                   // must not outlive it.
                                                   EXPECT_FALSE(IsWindow(progress));
                                                 });
  // Closing counts as cancelling, so DoModal returns the same value as after Esc.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(wintests::ReadBytes(path), "older bytes");
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"older.pdf"});
}

}  // namespace
