/*
 * Sets up the main window in Qt, offers its menu on a right click and runs the page writer when
 * Generate is clicked. contextMenuEvent turns the chosen item into a command for OnSysCommand.
 * OnGenerate reads the fields into the members, passes Setup() to WriteFramePages and closes the
 * window afterwards if that was asked for during the run.
 */
#include "CFramePagesDialog.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <iostream>

#include "DialogTemplates.h"
#include "GenerateProgress.h"
#include "PaperSizeMenu.h"
#include "Pictures.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "WriteFramePages.h"

namespace {

constexpr unsigned kImageListFlags = framework::kImageListColor24 | framework::kImageListMask;
constexpr int kGenerateImage = 16;
constexpr QRgb kMaskColour = qRgb(192, 192, 192);

}  // namespace

CFramePagesDialog::CFramePagesDialog(QWidget* parent)
    : framework::Dialog(FramePagesTemplate(), LoadIconResource, parent) {
  appIcon = LoadIconResource(IDI_APP_ICON);
}

bool CFramePagesDialog::OnInitDialog() {
  framework::Dialog::OnInitDialog();
  // A repeated OnInitDialog adds no second connection, so one click still calls OnGenerate once.
  connect(&generateButton, &QPushButton::clicked, this, &CFramePagesDialog::OnGenerate, Qt::UniqueConnection);

  aboutItem = LoadResourceString(IDS_ABOUT_ITEM);
  printMarksItem = LoadResourceString(IDS_PRINT_MARKS_ITEM);
  paperSizeItem = LoadResourceString(IDS_PAPER_SIZE_ITEM);

  setWindowIcon(appIcon);

  const QImage buttonImages = LoadBitmapResource(IDB_BUTTON_IMAGES);
  imageList.Create(16, 16, kImageListFlags, 9, 1);
  imageList.Add(buttonImages, kMaskColour);
  generateButton.SetButtonIcon(imageList.ExtractIcon(kGenerateImage), QSize(16, 16), true);
  generateButton.SetExtendedStyle(framework::kButtonFocusRect | framework::kButtonHighlight, true);
  return true;
}

void CFramePagesDialog::contextMenuEvent(QContextMenuEvent* event) {
  // The item texts are empty until OnInitDialog has loaded them; without them the base class
  // handles the event.
  if (aboutItem.empty()) {
    framework::Dialog::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  QMenu* paperSizes = menu.addMenu(QString::fromStdString(paperSizeItem));
  for (std::size_t index = 0; index < PaperSizes().size(); ++index) {
    // Each paper size action carries its command as data. The two actions below carry none, so the
    // isValid() test skips them and they are told apart by pointer.
    paperSizes->addAction(QString::fromStdString(PaperSizeItemText(PaperSizes()[index])))
        ->setData(PaperSizeCommand(index));
  }
  QAction* printMarks = menu.addAction(QString::fromStdString(printMarksItem));
  QAction* about = menu.addAction(QString::fromStdString(aboutItem));
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == about) OnSysCommand(IDM_ABOUT);
  if (chosen == printMarks) OnSysCommand(IDM_PRINT_MARKS);
  if (chosen != nullptr && chosen->data().isValid()) OnSysCommand(chosen->data().toInt());
}

void CFramePagesDialog::OnGenerate() {
  // Cancel hides the progress dialog before the writer has returned; a click
  // that reaches the window meanwhile starts no second run.
  if (generating_) return;
  // Half-read values never reach the writer.
  if (!UpdateData(true)) return;
  // Set only after the fields were read, and reset on every way out, so a failed read or an
  // exception does not block the next click.
  const QScopedValueRollback<bool> running(generating_, true);
  bool closeRequested = false;
  {
    // The block ends the busy state before the close is queued: while its event filter is
    // installed, GenerateProgress refuses to let the window close.
    GenerateProgress progress(this, Messages(), progressDelay_);
    WriteFramePages(Setup(), progress, std::cout, progress.Callback());
    closeRequested = progress.CloseRequested();
  }
  // Queued: the window closes after this click has been handled to its end.
  if (closeRequested) QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}
