#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace framework {

// The help page of the program file at `programFile` (see HelpPage.h): beside
// it, else in ../share/varnholt/ relative to it, as installed.
QString HelpPageFor(const QString& programFile);

// HelpPageFor the running program.
QString DefaultHelpPage();

// The anchor of a help context in the help page, e.g. "context-131174".
QString HelpAnchor(int helpContext);

// The URL to hand the desktop for `page`: a local page with an anchor becomes a
// page in the temporary folder that sends the browser on to it (HelpPage.h).
QUrl LaunchableHelpUrl(const QUrl& page);

// F1 for the whole application: asks the focused widget's dialog for its help
// context and opens the help page at that context's anchor. When the page is
// missing or cannot be opened the dialog shows "Failed to launch help.".
// Install on the application with installEventFilter.
class HelpRouter : public QObject {
 public:
  using Opener = std::function<bool(const QUrl&)>;

  explicit HelpRouter(QString helpPage = DefaultHelpPage(), Opener opener = {});

  // Opens help for the dialog that holds `widget`; false when there is none.
  bool ShowHelpFor(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString helpPage_;
  Opener opener_;
};

}  // namespace framework
