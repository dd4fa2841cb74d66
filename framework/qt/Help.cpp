#include "Help.h"

#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSaveFile>
#include <QWidget>

#include "Dialog.h"
#include "HelpPage.h"

namespace framework {

namespace {

constexpr const char* kFailedMessage = "Failed to launch help.";

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(LaunchableHelpUrl(url)); }

// The dialog that answers for `widget`: the widget itself or its nearest parent.
Dialog* AnsweringDialog(QWidget* widget) {
  for (QWidget* candidate = widget; candidate != nullptr; candidate = candidate->parentWidget()) {
    if (auto* dialog = qobject_cast<Dialog*>(candidate)) return dialog;
  }
  return nullptr;
}

}  // namespace

QString HelpPageFor(const QString& programFile) {
  const std::filesystem::path page =
      HelpPageFor(std::filesystem::path(programFile.toStdString()), HelpFolders::BesideThenShare);
  return QString::fromStdString(page.string());
}

QString DefaultHelpPage() { return HelpPageFor(QCoreApplication::applicationFilePath()); }

QString HelpAnchor(int helpContext) { return QString::fromStdString(HelpAnchorName(helpContext)); }

QUrl LaunchableHelpUrl(const QUrl& page) {
  if (!page.isLocalFile() || !page.hasFragment()) return page;
  // One page per anchor, replaced whole, so a browser still reading an older one reads it whole.
  const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("varnholt-help-%1.html").arg(page.fragment()));
  QSaveFile redirect(path);
  const std::string html = HelpRedirectPage(page.toString(QUrl::FullyEncoded).toStdString());
  if (!redirect.open(QIODevice::WriteOnly) || redirect.write(html.data(), qint64(html.size())) != qint64(html.size()) ||
      !redirect.commit()) {
    return page;  // the page at its top is better than no help
  }
  return QUrl::fromLocalFile(path);
}

HelpRouter::HelpRouter(QString helpPage, Opener opener)
    : helpPage_(std::move(helpPage)), opener_(opener ? std::move(opener) : Opener(OpenWithDesktop)) {}

bool HelpRouter::ShowHelpFor(QWidget* widget) {
  Dialog* dialog = AnsweringDialog(widget);
  if (dialog == nullptr) return false;
  QUrl page = QUrl::fromLocalFile(helpPage_);
  page.setFragment(HelpAnchor(dialog->HelpContext()));
  // The file is tested by its plain path, without the fragment, and the opener is not called when
  // it is missing.
  if (!QFileInfo(helpPage_).isFile() || !opener_(page)) {
    dialog->Messages().ShowMessage(kFailedMessage, MessageIcon::Warning);
  }
  // True even after the failure message: the key has been dealt with, and eventFilter passes this
  // on to stop further delivery.
  return true;
}

bool HelpRouter::eventFilter(QObject* watched, QEvent* event) {
  // The widget test also makes the static_cast at the end valid.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // The keypad flag is masked out, so it does not matter; F1 with Shift, Ctrl or Alt is left to
  // others.
  if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  // Keys go to the focused widget: it asks first, then its parents.
  return ShowHelpFor(static_cast<QWidget*>(watched));
}

}  // namespace framework
