/*
 * Puts the main window's controls, icons and menu on Qt and hands commands to core_, which calls
 * back through the view methods. Field values live in the core: DoDataExchange covers all of them,
 * ShowFrameFields just those a paper size sets. OnInitDialog loads the menu texts, so the context
 * menu has items of its own only after it has run.
 */
#include "CFramePagesDialog.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <iostream>

#include "CAboutDialog.h"
#include "CPrintMarksDialog.h"
#include "DialogTemplates.h"
#include "PaperSizeMenu.h"
#include "Pictures.h"
#include "ResourceIds.h"
#include "StringTable.h"

namespace {

constexpr unsigned kImageListFlags = framework::kImageListColor24 | framework::kImageListMask;
constexpr int kGenerateImage = 16;
constexpr QRgb kMaskColour = qRgb(192, 192, 192);

}  // namespace

CFramePagesDialog::CFramePagesDialog(QWidget* parent)
    : framework::Dialog(FramePagesTemplate(), LoadIconResource, parent),
      core_(*this, std::cout),
      progress_(*this, core_) {
  appIcon = LoadIconResource(IDI_APP_ICON);
}

bool CFramePagesDialog::OnInitDialog() {
  framework::Dialog::OnInitDialog();
  // The connection is unique, so running this again would not make one click generate twice.
  connect(&generateButton, &QPushButton::clicked, this, &CFramePagesDialog::OnGenerate, Qt::UniqueConnection);

  aboutItem = LoadResourceString(IDS_ABOUT_ITEM);
  printMarksItem = LoadResourceString(IDS_PRINT_MARKS_ITEM);
  paperSizeItem = LoadResourceString(IDS_PAPER_SIZE_ITEM);

  setWindowIcon(appIcon);

  const QImage buttonImages = LoadBitmapResource(IDB_BUTTON_IMAGES);
  imageList.Create(16, 16, kImageListFlags, 9, 1);
  // The images must be in the list before one can be extracted for the button.
  imageList.Add(buttonImages, kMaskColour);
  generateButton.SetButtonIcon(imageList.ExtractIcon(kGenerateImage), QSize(16, 16), true);
  generateButton.SetExtendedStyle(framework::kButtonFocusRect | framework::kButtonHighlight, true);
  return true;
}

void CFramePagesDialog::DoDataExchange(framework::DataExchange& exchange) {
  core_.Values().Exchange(exchange);
  exchange.Control(IDC_GENERATE, generateButton);
}

void CFramePagesDialog::ShowFrameFields() {
  // Here false means toward the controls. The fields left out keep what the user has typed, even
  // if the core has not read it yet.
  framework::DataExchange toFields(*this, false);
  core_.Values().ExchangeFrames(toFields);
}

bool CFramePagesDialog::EditPrintSettings(PrintSettings& settings) {
  CPrintMarksDialog marks(settings, this);
  // Anything but OK leaves the caller's settings as they were.
  if (marks.DoModal() != framework::kOkButtonId) return false;
  settings = marks.Settings();
  return true;
}

void CFramePagesDialog::ShowAbout() {
  CAboutDialog about(this);
  about.DoModal();
}

void CFramePagesDialog::CloseLater() {
  // Queued, so close() runs from the event loop once the present call has returned, not in the
  // middle of it.
  QMetaObject::invokeMethod(
      this, [this] { close(); }, Qt::QueuedConnection);
}

void CFramePagesDialog::contextMenuEvent(QContextMenuEvent* event) {
  if (aboutItem.empty()) {
    framework::Dialog::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  QMenu* paperSizes = menu.addMenu(QString::fromStdString(paperSizeItem));
  for (std::size_t index = 0; index < PaperSizes().size(); ++index) {
    paperSizes->addAction(QString::fromStdString(PaperSizeItemText(PaperSizes()[index])))
        ->setData(PaperSizeCommand(index));
  }
  QAction* printMarks = menu.addAction(QString::fromStdString(printMarksItem));
  QAction* about = menu.addAction(QString::fromStdString(aboutItem));
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == about) OnSysCommand(IDM_ABOUT);
  if (chosen == printMarks) OnSysCommand(IDM_PRINT_MARKS);
  // Only the paper size items carry data, namely their command, so About and the print marks item
  // do not fire twice. A dismissed menu gives null, which matches none of the three tests.
  if (chosen != nullptr && chosen->data().isValid()) OnSysCommand(chosen->data().toInt());
}
