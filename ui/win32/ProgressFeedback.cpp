#include "ProgressFeedback.h"

#include <commctrl.h>

#include <string>

#include "Dialog.h"
#include "DialogTemplate.h"
#include "FramePagesCore.h"
#include "WideText.h"

namespace {

constexpr int kPageLine = 1100;
constexpr int kProgressBar = 1101;
// Where the bar goes, in dialog units: between the page line and Cancel.
constexpr RECT kProgressBarRect{7, 19, 7 + 172, 19 + 10};

const framework::DialogTemplate& ProgressTemplate() {
  namespace style = framework::style;
  static const framework::DialogTemplate progress{
      0,
      "Varnholt",
      {0, 0, 186, 58},
      "MS Shell Dlg",
      8,
      style::kPopup | style::kCaption | style::kModalFrame | style::kShellFont,
      0,
      {
          {framework::ControlKind::LabelNoPrefix, kPageLine, "", {7, 7, 172, 8}},
          {framework::ControlKind::DefaultPushButton, IDCANCEL, "Cancel", {68, 36, 50, 14}},
      }};
  return progress;
}

}  // namespace

// The modeless box with the page count and Cancel.
class ProgressDialog : public framework::Dialog {
 public:
  ProgressDialog(framework::Dialog& owner, FramePagesCore& core)
      : framework::Dialog(ProgressTemplate(), &owner), core_(core) {}
  void ShowPages(const std::string& line, std::int32_t written, std::int32_t count) {
    SetDlgItemTextW(Handle(), kPageLine, varnholt::win32::WideFromUtf8(line).value_or(L"").c_str());
    SendDlgItemMessageW(Handle(), kProgressBar, PBM_SETRANGE32, 0, count);
    SendDlgItemMessageW(Handle(), kProgressBar, PBM_SETPOS, static_cast<WPARAM>(written), 0);
  }

 protected:
  // The template model has no progress bar, so the bar is made here, in dialog units as the rest.
  bool OnInitDialog() override {
    framework::Dialog::OnInitDialog();
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    RECT place = kProgressBarRect;
    MapDialogRect(Handle(), &place);
    CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, place.left, place.top, place.right - place.left,
                    place.bottom - place.top, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressBar)),
                    GetModuleHandleW(nullptr), nullptr);
    return true;
  }
  void OnOK() override {}
  void OnCancel() override { core_.RequestCancel(); }

 private:
  FramePagesCore& core_;
};

ProgressFeedback::ProgressFeedback(framework::Dialog& owner, FramePagesCore& core) : owner_(owner), core_(core) {}

ProgressFeedback::~ProgressFeedback() {
  Hide();
  SetBusy(false);
}

void ProgressFeedback::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    previousCursor_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  } else {
    SetCursor(previousCursor_);
  }
}

void ProgressFeedback::Show(std::int32_t /*pageCount*/) {
  dialog_ = std::make_unique<ProgressDialog>(owner_, core_);
  if (!dialog_->CreateModeless()) {
    dialog_.reset();
    return;
  }
  // From now on the progress dialog is the only window that takes input.
  if (owner_.Handle() != nullptr) ownerDisabled_ = EnableWindow(owner_.Handle(), FALSE) == FALSE;
}

void ProgressFeedback::ShowLine(const std::string& line, std::int32_t pagesWritten, std::int32_t pageCount) {
  if (dialog_) dialog_->ShowPages(line, pagesWritten, pageCount);
}

void ProgressFeedback::Hide() {
  // The window first, so that the activation can go back to it when the
  // progress dialog goes; gone from a disabled owner, it would leave the program.
  if (ownerDisabled_) EnableWindow(owner_.Handle(), TRUE);
  ownerDisabled_ = false;
  dialog_.reset();
}

void ProgressFeedback::ProcessInput() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (dialog_ && IsDialogMessageW(dialog_->Handle(), &message)) continue;
    if (TakeInput(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (busy_) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

bool ProgressFeedback::TakeInput(const MSG& message) {
  HWND window = owner_.Handle();
  if (!busy_ || window == nullptr || (message.hwnd != window && !IsChild(window, message.hwnd))) return false;
  switch (message.message) {
    case WM_KEYDOWN:
      if (message.wParam == VK_ESCAPE) core_.RequestCancel();
      return true;
    case WM_SYSKEYDOWN:
      if (message.wParam == VK_F4) core_.RequestClose();
      return true;
    case WM_NCLBUTTONDOWN:
      if (message.wParam == HTCLOSE) core_.RequestClose();
      return true;
    default:
      // Keys, clicks and the wheel; the pointer's moves over the frame still paint.
      return (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
             (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST && message.message != WM_MOUSEMOVE) ||
             (message.message >= WM_NCLBUTTONDOWN && message.message <= WM_NCMBUTTONDBLCLK);
  }
}
