/*
 * Passes the main window's events to core_, which holds the values and runs the writer, and
 * carries out what is needed of the window: dialogs, field updates, a posted close. The
 * constructor loads the icon; OnInitDialog then extends the system menu, whose strings must be
 * loaded before AppendPaperSizeMenu reads one of them, and sets up the button picture. After that
 * OnCommand and OnMessage answer true for what is dealt with here and false for what is left to
 * the default handling.
 */
#include "CFramePagesDialog.h"

#include <iostream>

#include "CAboutDialog.h"
#include "CPrintMarksDialog.h"
#include "DialogTemplates.h"
#include "PaperSizeMenu.h"
#include "Pictures.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "WideText.h"

namespace {

constexpr unsigned kImageListFlags = ILC_COLOR24 | ILC_MASK;
constexpr int kGenerateImage = 16;
// Pixels of this gray in the button bitmap become transparent when the image list adds it.
constexpr COLORREF kMaskColour = RGB(192, 192, 192);

}  // namespace

void CFramePagesDialog::AppendPaperSizeMenu(HMENU systemMenu) const {
  HMENU sizes = CreatePopupMenu();
  if (sizes == nullptr) return;
  for (std::size_t index = 0; index < PaperSizes().size(); ++index) {
    AppendMenuW(sizes, MF_STRING, static_cast<UINT_PTR>(PaperSizeCommand(index)),
                varnholt::win32::WideFromUtf8(PaperSizeItemText(PaperSizes()[index])).value_or(L"").c_str());
  }
  // The system menu owns the submenu from here and destroys it with itself.
  AppendMenuW(systemMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(sizes),
              varnholt::win32::WideFromUtf8(paperSizeItem).value_or(L"").c_str());
}

CFramePagesDialog::CFramePagesDialog(framework::Dialog* parent)
    : framework::Dialog(FramePagesTemplate(), parent), core_(*this, std::cout), progress_(*this, core_) {
  appIcon = LoadIconResource(IDI_APP_ICON);
}

bool CFramePagesDialog::OnInitDialog() {
  framework::Dialog::OnInitDialog();

  // FALSE gives this window's own copy of the system menu, which may be changed; TRUE would put
  // the standard one back.
  if (HMENU systemMenu = GetSystemMenu(Handle(), FALSE)) {
    aboutItem = LoadResourceString(IDS_ABOUT_ITEM);
    printMarksItem = LoadResourceString(IDS_PRINT_MARKS_ITEM);
    paperSizeItem = LoadResourceString(IDS_PAPER_SIZE_ITEM);
    // Without the About text nothing is added at all, neither the paper sizes nor the print marks
    // item.
    if (!aboutItem.empty()) {
      AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
      AppendPaperSizeMenu(systemMenu);
      AppendMenuW(systemMenu, MF_STRING, IDM_PRINT_MARKS,
                  varnholt::win32::WideFromUtf8(printMarksItem).value_or(L"").c_str());
      AppendMenuW(systemMenu, MF_STRING, IDM_ABOUT, varnholt::win32::WideFromUtf8(aboutItem).value_or(L"").c_str());
    }
  }

  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(appIcon));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(appIcon));

  HBITMAP buttonImages = LoadBitmapResource(IDB_BUTTON_IMAGES);
  imageList.Create(16, 16, kImageListFlags, 9, 1);
  imageList.Add(buttonImages, kMaskColour);
  generateButton.SetButtonIcon(imageList.ExtractIcon(kGenerateImage), SIZE{16, 16}, true);
  generateButton.SetExtendedStyle(framework::kButtonFocusRect | framework::kButtonHighlight, true);
  if (buttonImages != nullptr) DeleteObject(buttonImages);  // the image list holds its own copy
  return true;
}

void CFramePagesDialog::DoDataExchange(framework::DataExchange& exchange) {
  core_.Values().Exchange(exchange);
  exchange.Control(IDC_GENERATE, generateButton);
}

// Writes only the frame fields to the controls, so text typed in the other fields and not yet read
// stays as it is.
void CFramePagesDialog::ShowFrameFields() {
  framework::DataExchange toFields(*this, false);
  core_.Values().ExchangeFrames(toFields);
}

// The dialog gets the settings to start from and hands back its own values; the caller's settings
// change only on OK, and Cancel leaves them untouched.
bool CFramePagesDialog::EditPrintSettings(PrintSettings& settings) {
  CPrintMarksDialog marks(settings, this);
  if (marks.DoModal() != IDOK) return false;
  settings = marks.Settings();
  return true;
}

void CFramePagesDialog::ShowAbout() {
  CAboutDialog about(this);
  about.DoModal();
}

// Posted: the window closes after the click that ran the writer has been handled to its end.
void CFramePagesDialog::CloseLater() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }

bool CFramePagesDialog::OnCommand(int id, int notification) {
  if (id == IDC_GENERATE && notification == BN_CLICKED) {
    core_.Generate();
    return true;
  }
  return false;
}

bool CFramePagesDialog::OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, INT_PTR& result) {
  switch (message) {
    case WM_SYSCOMMAND: return OnSysCommand(static_cast<int>(wParam));
    case WM_CLOSE:
      // During a run: the run stops, and the window closes once it is over.
      if (core_.RequestClose()) return false;
      result = 0;
      return true;
    case WM_PAINT:
      // Unless minimised, the window is painted by the default handling.
      if (!IsIconic(Handle())) return false;
      PaintMinimised();
      result = 0;
      return true;
    case WM_QUERYDRAGICON: result = reinterpret_cast<INT_PTR>(appIcon); return true;
    default: return false;
  }
}

void CFramePagesDialog::PaintMinimised() {
  PAINTSTRUCT paint{};
  // BeginPaint also marks the window as painted; without it Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(Handle(), &paint);
  SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client{};
  GetClientRect(Handle(), &client);
  // Centres the icon, and the added 1 rounds an odd remainder up: a client width of 37 with an
  // icon of 32 gives (5 + 1) / 2 = 3, a width of 36 gives 2.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, appIcon);
  EndPaint(Handle(), &paint);
}
