#include "CFramePagesDialog.h"

#include <iostream>

#include "CAboutDialog.h"
#include "DataExchange.h"
#include "DialogTemplates.h"
#include "GenerateProgress.h"
#include "Pictures.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "WideText.h"
#include "WriteFramePages.h"

namespace {

constexpr unsigned kImageListFlags = ILC_COLOR24 | ILC_MASK;
constexpr int kGenerateImage = 16;
constexpr COLORREF kMaskColour = RGB(192, 192, 192);
constexpr WPARAM kCommandMask = 0xFFF0;

const PageSetup& Defaults() {
  static const PageSetup defaults;
  return defaults;
}

}  // namespace

CFramePagesDialog::CFramePagesDialog(framework::Dialog* parent)
    : framework::Dialog(FramePagesTemplate(), parent),
      appIcon(nullptr),
      outerWidth(Defaults().outerWidth),
      innerWidth(Defaults().innerWidth),
      innerHeight(Defaults().innerHeight),
      outerHeight(Defaults().outerHeight),
      lineWidth(Defaults().lineWidth),
      pageText(Defaults().pageText),
      outputPath(Defaults().outputPath),
      offsetX(Defaults().offsetX),
      offsetY(Defaults().offsetY),
      chopDecimals(Defaults().chopDecimals),
      pageCount(Defaults().pageCount) {
  appIcon = LoadIconResource(IDI_APP_ICON);
}

PageSetup CFramePagesDialog::Setup() const {
  PageSetup setup;
  setup.outerWidth = outerWidth;
  setup.innerWidth = innerWidth;
  setup.innerHeight = innerHeight;
  setup.outerHeight = outerHeight;
  setup.lineWidth = lineWidth;
  setup.pageText = pageText;
  setup.outputPath = outputPath;
  setup.offsetX = offsetX;
  setup.offsetY = offsetY;
  setup.chopDecimals = chopDecimals;
  setup.pageCount = pageCount;
  return setup;
}

void CFramePagesDialog::DoDataExchange(framework::DataExchange& exchange) {
  exchange.Number(IDC_OUTER_WIDTH, outerWidth);
  exchange.Number(IDC_INNER_WIDTH, innerWidth);
  exchange.Number(IDC_INNER_HEIGHT, innerHeight);
  exchange.Number(IDC_OUTER_HEIGHT, outerHeight);
  exchange.Number(IDC_LINE_WIDTH, lineWidth);
  exchange.Text(IDC_PAGE_TEXT, pageText);
  exchange.Text(IDC_OUTPUT_FILE, outputPath);
  exchange.Control(IDC_GENERATE, generateButton);
  exchange.Number(IDC_OFFSET_X, offsetX);
  exchange.Number(IDC_OFFSET_Y, offsetY);
  exchange.Check(IDC_CHOP_DECIMALS, chopDecimals);
  exchange.Integer(IDC_PAGE_COUNT, pageCount);
}

bool CFramePagesDialog::OnInitDialog() {
  framework::Dialog::OnInitDialog();

  if (HMENU systemMenu = GetSystemMenu(Handle(), FALSE)) {
    const std::string aboutItem = LoadResourceString(IDS_ABOUT_ITEM);
    if (!aboutItem.empty()) {
      AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(systemMenu, MF_STRING, IDM_ABOUT,
                  varnholt::win32::WideFromUtf8(aboutItem).value_or(L"").c_str());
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

bool CFramePagesDialog::OnCommand(int id, int notification) {
  if (id == IDC_GENERATE && notification == BN_CLICKED) {
    OnGenerate();
    return true;
  }
  return false;
}

bool CFramePagesDialog::OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, INT_PTR& result) {
  switch (message) {
    case WM_SYSCOMMAND:
      return OnSysCommand(wParam);
    case WM_PAINT:
      if (!IsIconic(Handle())) return false;
      PaintMinimised();
      result = 0;
      return true;
    case WM_QUERYDRAGICON:
      result = reinterpret_cast<INT_PTR>(appIcon);
      return true;
    default:
      return false;
  }
}

bool CFramePagesDialog::OnSysCommand(WPARAM command) {
  if ((command & kCommandMask) != IDM_ABOUT) return false;
  CAboutDialog about(this);
  about.DoModal();
  return true;
}

void CFramePagesDialog::PaintMinimised() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(Handle(), &paint);
  SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client{};
  GetClientRect(Handle(), &client);
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, appIcon);
  EndPaint(Handle(), &paint);
}

void CFramePagesDialog::OnGenerate() {
  // Cancel hides the progress dialog before the writer has returned; a click
  // that reaches the window meanwhile starts no second run.
  if (generating_) return;
  // Half-read values never reach the writer.
  if (!UpdateData(true)) return;
  generating_ = true;
  {
    GenerateProgress progress(Handle(), Messages(), progressDelay_);
    WriteFramePages(Setup(), progress, std::cout, progress.Callback());
  }
  generating_ = false;
}
