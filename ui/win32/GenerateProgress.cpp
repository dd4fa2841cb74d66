#include "GenerateProgress.h"

#include <commctrl.h>

#include <string>

#include "Dialog.h"
#include "DialogTemplate.h"
#include "WideText.h"

namespace {

// Often enough for a responsive Cancel, rarely enough not to slow the writer.
constexpr std::chrono::milliseconds kUpdateInterval{50};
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
  explicit ProgressDialog(framework::Dialog& owner) : framework::Dialog(ProgressTemplate(), &owner) {}
  bool Cancelled() const { return cancelled_; }
  void ShowPages(std::int32_t written, std::int32_t count) {
    const std::wstring text = L"Writing page " + std::to_wstring(written) + L" of " + std::to_wstring(count);
    SetDlgItemTextW(Handle(), kPageLine, text.c_str());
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
  void OnCancel() override { cancelled_ = true; }

 private:
  bool cancelled_ = false;
};

GenerateProgress::GenerateProgress(framework::Dialog& owner, MessageBoxService& messages,
                                   std::chrono::milliseconds delay)
    : ownerDialog_(owner),
      owner_(owner.Handle()),
      messages_(messages),
      delay_(delay),
      start_(std::chrono::steady_clock::now()),
      lastUpdate_(start_) {
  previousCursor_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

GenerateProgress::~GenerateProgress() { EndBusy(); }

PageProgress GenerateProgress::Callback() {
  return [this](std::int32_t pagesWritten, std::int32_t pageCount) { return PageWritten(pagesWritten, pageCount); };
}

bool GenerateProgress::PageWritten(std::int32_t pagesWritten, std::int32_t pageCount) {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastUpdate_ < kUpdateInterval) return true;
  lastUpdate_ = now;
  if (!dialog_ && now - start_ >= delay_) {
    dialog_ = std::make_unique<ProgressDialog>(ownerDialog_);
    if (dialog_->CreateModeless()) {
      // From now on the progress dialog is the only window that takes input.
      if (owner_ != nullptr) ownerDisabled_ = EnableWindow(owner_, FALSE) == FALSE;
    } else {
      dialog_.reset();
    }
  }
  if (dialog_) dialog_->ShowPages(pagesWritten, pageCount);
  PumpMessages();
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return !(dialog_ && dialog_->Cancelled());
}

void GenerateProgress::PumpMessages() {
  // Until the progress dialog is there, only painting: a click must not reach
  // the window while its writer runs.
  const UINT which = dialog_ ? PM_REMOVE : PM_REMOVE | PM_QS_PAINT;
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, which)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (dialog_ && IsDialogMessageW(dialog_->Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void GenerateProgress::ShowMessage(const std::string& text, MessageIcon icon) {
  EndBusy();
  messages_.ShowMessage(text, icon);
}

void GenerateProgress::EndBusy() {
  if (!busy_) return;
  busy_ = false;
  // The window first, so that the activation can go back to it when the
  // progress dialog goes; gone from a disabled owner, it would leave the program.
  if (ownerDisabled_) EnableWindow(owner_, TRUE);
  dialog_.reset();
  SetCursor(previousCursor_);
}
