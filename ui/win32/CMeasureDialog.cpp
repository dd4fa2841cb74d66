/*
 * Shows a measuring run in Windows controls, while core_ decides what happens. Clicks, a dropped
 * file and a change of selection go from OnCommand and OnMessage to core_, which works on the
 * dialog through the view methods: they read the fields, ask for file names and fill the list and
 * the picture. ShowOutcome stores a colour with each list line, and DrawRow reads it back when
 * Windows wants that line painted. picture_ is the bitmap on display, owned here and replaced only
 * through SetPicture.
 */
#include "CMeasureDialog.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DialogTemplates.h"
#include "ResourceIds.h"
#include "WideText.h"

namespace {

using varnholt::win32::Utf8FromWide;
using varnholt::win32::WideFromUtf8;

// Rows carry their colour as item data; what the command says besides has none.
constexpr LPARAM kSaidLine = -1;

// Text that cannot be converted becomes empty instead of stopping the caller.
std::wstring Wide(const std::string& text) { return WideFromUtf8(text).value_or(L""); }

// Takes 0xRRGGBB and returns a COLORREF, which has red in the low byte: 0x1F4EA8 becomes
// 0x00A84E1F.
COLORREF ColourOf(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The sheet as the main window draws its frames: white on gray, nominal frames dashed, measured ones solid.
HBITMAP DrawSheet(const SheetDrawing& drawing, int width, int height) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen, not from dc: a new memory DC holds a monochrome bitmap, and one
  // compatible with it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  if (bitmap == nullptr || dc == nullptr) {
    if (dc != nullptr) DeleteDC(dc);
    return bitmap;
  }
  HGDIOBJ before = SelectObject(dc, bitmap);
  const RECT all{0, 0, width, height};
  HBRUSH ground = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
  FillRect(dc, &all, ground);
  DeleteObject(ground);
  if (drawing.width > 0.0 && drawing.height > 0.0) {
    constexpr double kMargin = 8.0;
    // The smaller ratio makes the whole sheet fit. In a place of 216 by 316 a sheet of 100 by 200
    // allows 200 / 100 = 2 and 300 / 200 = 1.5, so the scale is 1.5, left is (216 - 150) / 2 = 33
    // and top is 8.
    const double scale = std::min((width - 2 * kMargin) / drawing.width, (height - 2 * kMargin) / drawing.height);
    const double left = (width - drawing.width * scale) / 2.0, top = (height - drawing.height * scale) / 2.0;
    const auto at = [&](const measure::Point& point) {
      return POINT{static_cast<LONG>(std::lround(left + point.x * scale)),
                   static_cast<LONG>(std::lround(top + point.y * scale))};
    };
    HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + drawing.width * scale),
              static_cast<int>(top + drawing.height * scale));
    // From here on polygons are outlines only; a filled one would cover the sheet and the frames
    // drawn before it.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Takes over the pen and deletes it, but only after the previous pen is back in the DC, since
    // a selected pen must not be deleted.
    const auto outline = [&](const std::vector<std::array<measure::Point, 4>>& frames, HPEN pen) {
      HGDIOBJ previous = SelectObject(dc, pen);
      for (const auto& frame : frames) {
        POINT corners[4];
        for (std::size_t i = 0; i < 4; ++i) corners[i] = at(frame[i]);
        Polygon(dc, corners, 4);
      }
      SelectObject(dc, previous);
      DeleteObject(pen);
    };
    // Nominal frames go first, so the measured ones lie on top where they meet.
    outline(drawing.nominal, CreatePen(PS_DASH, 1, RGB(0x1F, 0x4E, 0xA8)));
    outline(drawing.measured, CreatePen(PS_SOLID, 2, RGB(0xC6, 0x28, 0x28)));
    SelectObject(dc, brush);
  }
  // The bitmap has to leave the DC before another user can select it. It then belongs to the
  // caller.
  SelectObject(dc, before);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace

CMeasureDialog::CMeasureDialog(MeasureFields fields, framework::Dialog* parent)
    : framework::Dialog(MeasureTemplate(), parent),
      core_(*this, std::move(fields)),
      progress_(
          *this, [this] { core_.RequestCancel(); }, [this] { return core_.RequestClose(); }) {}

CMeasureDialog::~CMeasureDialog() {
  if (picture_ != nullptr) DeleteObject(picture_);
}

bool CMeasureDialog::OnInitDialog() {
  framework::Dialog::OnInitDialog();
  // Makes Windows send WM_DROPFILES to this dialog.
  DragAcceptFiles(Handle(), TRUE);
  // Starts with an empty list, no picture and Save disabled.
  ShowOutcome(nullptr);
  return true;
}

void CMeasureDialog::ReadFields(MeasureFields& fields) {
  framework::DataExchange fromControls(*this, true);
  fields.Exchange(fromControls);
}

void CMeasureDialog::ShowFields(const MeasureFields& fields) {
  // Exchange works in both directions and needs fields it may change, hence the copy.
  MeasureFields shown = fields;
  framework::DataExchange toControls(*this, false);
  shown.Exchange(toControls);
}

void CMeasureDialog::FocusField(int id) { framework::fields::FocusAndSelect(*this, id); }

std::optional<std::string> CMeasureDialog::ChooseFileToMeasure(const std::string& current) {
  std::wstring file = Wide(current);
  // The buffer carries the suggested name in and the chosen path out. It has at least 32768
  // characters, and a longer name still gets room for its closing null.
  file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
  // What framepages.exe reads: PDFs, and TIFF, PNG and JPEG rasters and scans.
  static constexpr wchar_t kFilter[] =
      L"Prints and scans (*.pdf, *.tif, *.tiff, *.png, *.jpg, *.jpeg)\0*.pdf;*.tif;*.tiff;*.png;*.jpg;*.jpeg\0"
      L"PDF files (*.pdf)\0*.pdf\0All files (*.*)\0*.*\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Handle();
  dialog.lpstrFilter = kFilter;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = L"Choose the file to measure";
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;  // Cancel, or a dialog that could not open
  // Reading through c_str() stops at the first null and drops the padding of the buffer.
  return Utf8FromWide(file.c_str());
}

std::optional<std::pair<std::string, ReportFormat>> CMeasureDialog::ChooseReportFile(const std::string& suggested) {
  std::wstring file = Wide(suggested);
  file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
  // Label and pattern alternate, each closed by a null, and the literal's own final null ends the
  // list. The order counts: nFilterIndex starts at 1, and 2 is taken as Table below.
  static constexpr wchar_t kFilter[] =
      L"JSON, as framepages measure --json prints it (*.json)\0*.json\0"
      L"Table, as framepages measure prints it (*.txt)\0*.txt\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Handle();
  dialog.lpstrFilter = kFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = L"Save the report";
  dialog.lpstrDefExt = L"json";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  // The format follows the chosen filter, not the extension: a name ending in .txt under the first
  // filter still gets JSON.
  return std::make_pair(Utf8FromWide(file.c_str()),
                        dialog.nFilterIndex == 2 ? ReportFormat::Table : ReportFormat::Json);
}

void CMeasureDialog::ShowOutcome(const MeasureOutcome* outcome) {
  HWND list = Control(IDC_MEASURE_RESULTS);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  EnableWindow(Control(IDC_MEASURE_SAVE), outcome != nullptr && outcome->measured.reported);
  SetDlgItemTextW(Handle(), IDC_MEASURE_SUMMARY, outcome != nullptr ? Wide(outcome->summary).c_str() : L"");
  if (outcome == nullptr) {
    SetPicture(nullptr);
    return;
  }
  // Rows are added before the said lines, so that a row's place in the list can serve as its index
  // in SelectRow.
  for (const MeasureRow& row : outcome->rows) {
    std::string text = "Page " + std::to_string(row.page) + ", sheet " + std::to_string(row.sheet) + ": " + row.verdict;
    if (!row.diagnosis.empty()) text += "; " + row.diagnosis;
    if (!row.values.empty()) text += "; " + row.values;
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(row.colour));
  }
  std::string said = outcome->said;
  // Splits at newlines. "a\nb" gives a and b, because a missing newline counts as the end of the
  // text; "a\n" gives only a, since start then equals the size; an empty line in between is kept.
  for (std::size_t start = 0; start < said.size();) {
    const std::size_t end = std::min(said.find('\n', start), said.size());
    const LRESULT at =
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(said.substr(start, end - start)).c_str()));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), kSaidLine);
    start = end + 1;
  }
  // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not reach SelectRow; the earlier picture
  // stays until ShowPicture replaces it.
  if (!outcome->rows.empty())
    SendMessageW(list, LB_SETCURSEL, 0, 0);
  else
    SetPicture(nullptr);
}

void CMeasureDialog::ShowPicture(const SheetPicture& picture) {
  // A client rectangle starts at 0, 0, so right and bottom are the width and height to draw.
  RECT place{};
  GetClientRect(Control(IDC_MEASURE_PICTURE), &place);
  // The Windows build reads no raster, so only a PDF's sheet is drawn here.
  SetPicture(picture.drawing ? DrawSheet(*picture.drawing, place.right, place.bottom) : nullptr);
}

void CMeasureDialog::SetPicture(HBITMAP bitmap) {
  // The control gets the new bitmap before the old one is deleted, so it never shows a deleted
  // one. Null clears the picture.
  SendDlgItemMessageW(Handle(), IDC_MEASURE_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  if (picture_ != nullptr) DeleteObject(picture_);
  picture_ = bitmap;
}

void CMeasureDialog::DrawRow(const DRAWITEMSTRUCT& item) const {
  // An empty list box that has the focus asks for item -1, which has no text to draw.
  if (item.itemID == static_cast<UINT>(-1)) return;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const LRESULT length = SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
  // A failed length query gives -1 and counts as 0; the extra character is for the null that
  // LB_GETTEXT writes.
  std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
  SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
  const auto data = static_cast<LPARAM>(item.itemData);
  SetBkMode(item.hDC, TRANSPARENT);
  // Selection wins over the stored colour, so the text stays readable on the highlight.
  SetTextColor(item.hDC, selected            ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                         : data == kSaidLine ? GetSysColor(COLOR_GRAYTEXT)
                                             : ColourOf(static_cast<std::uint32_t>(data)));
  RECT room = item.rcItem;
  room.left += 2;
  DrawTextW(item.hDC, text.c_str(), -1, &room, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Drawn last, as the background fill would wipe it out.
  if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

bool CMeasureDialog::OnCommand(int id, int notification) {
  if (notification == BN_CLICKED && id == IDC_MEASURE_RUN) {
    core_.Measure();
    return true;
  }
  if (notification == BN_CLICKED && id == IDC_MEASURE_BROWSE) {
    core_.Browse();
    return true;
  }
  if (notification == BN_CLICKED && id == IDC_MEASURE_SAVE) {
    core_.SaveReport();
    return true;
  }
  if (notification == LBN_SELCHANGE && id == IDC_MEASURE_RESULTS) {
    const LRESULT selected = SendDlgItemMessageW(Handle(), IDC_MEASURE_RESULTS, LB_GETCURSEL, 0, 0);
    // The said lines can be selected too, so the index may lie past the last row.
    if (selected != LB_ERR) core_.SelectRow(static_cast<std::size_t>(selected));
    return true;
  }
  return false;
}

bool CMeasureDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Drawing requests for other controls are left to the default handling.
      if (item->CtlID != IDC_MEASURE_RESULTS) return false;
      DrawRow(*item);
      result = TRUE;
      return true;
    }
    case WM_DROPFILES: {
      auto* drop = reinterpret_cast<HDROP>(wParam);
      // This index asks for the number of files. Only a single file is taken; a drop of two or
      // more is ignored.
      if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        // The returned length leaves out the closing null, hence the 1.
        std::wstring path(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
        DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size()));
        core_.DropFile(Utf8FromWide(path.c_str()));
      }
      // Frees the memory of the drop, whether or not its file was taken.
      DragFinish(drop);
      result = 0;
      return true;
    }
    case WM_CLOSE:
      // During a run: the run is left, and the dialog closes once it has been.
      if (core_.RequestClose()) return false;
      result = 0;
      return true;
    default: return false;
  }
}
