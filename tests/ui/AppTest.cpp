// Start-up: the application names itself and runs the main window modally;
// closing the window in any way ends the run, and each run starts from the defaults.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "CFramePagesApp.h"
#include "CFramePagesDialog.h"
#include "MessageBoxes.h"
#include "ResourceIds.h"
#include "WindowCatcher.h"

namespace {

// Runs `act` on the main window once the modal run has it showing.
void WhenMainWindowShows(CFramePagesApp& app, std::function<void(CFramePagesDialog&)> act) {
  // Call this before InitInstance, which blocks until the window closes; the timer fires from the
  // event loop running inside it. The app is captured by reference and must outlive the timer,
  // while act is copied because this function returns long before it is called.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [&app, act, poll] {
    CFramePagesDialog* window = app.MainWindow();
    // The window may not exist yet, or exist without being the active modal one; the next tick
    // then tries again.
    if (window == nullptr || !window->isVisible() || QApplication::activeModalWidget() != window) return;
    // Stopped before act runs, so a further tick cannot call it twice. The deletion is deferred,
    // which keeps the lambda and its captures alive during act.
    poll->deleteLater();
    poll->stop();
    act(*window);
  });
  poll->start(10);
}

}  // namespace

class AppTest : public QObject {
  Q_OBJECT

 private slots:
  void closingTheWindowEndsTheRun_data();
  void closingTheWindowEndsTheRun();
  void eachRunStartsFromTheDefaults();
  void theHelpPageBesideTheProgramCarriesTheVersion();
};

// The numbers select the matching branch in the test below.
void AppTest::closingTheWindowEndsTheRun_data() {
  QTest::addColumn<int>("how");
  QTest::newRow("Esc") << 0;
  QTest::newRow("Enter in a field") << 1;
  QTest::newRow("close box") << 2;
}

void AppTest::closingTheWindowEndsTheRun() {
  QFETCH(int, how);
  WindowCatcher catcher;
  CFramePagesApp app;
  // Saved during the run, since MainWindow() is null once InitInstance returns.
  QString titleWhileRunning;
  WhenMainWindowShows(app, [&](CFramePagesDialog& window) {
    titleWhileRunning = window.windowTitle();
    QWidget* field = window.Control(IDC_OUTER_HEIGHT);
    // The keys go to a field rather than the window, as when a user presses them while editing.
    if (how == 0) QTest::keyClick(field, Qt::Key_Escape);
    if (how == 1) QTest::keyClick(field, Qt::Key_Return);
    if (how == 2) window.close();
  });

  QCOMPARE(app.InitInstance(), false);

  QCOMPARE(app.MainWindow(), nullptr);
  QCOMPARE(titleWhileRunning, QStringLiteral("Varnholt"));
  QVERIFY(catcher.Messages().empty());
  QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Local AppWizard-Generated Applications"));
  QCOMPARE(QCoreApplication::applicationName(), framework::ApplicationTitle());
  QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.1"));
  QCOMPARE(QApplication::windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

void AppTest::eachRunStartsFromTheDefaults() {
  // One application object serves both runs, so a value kept in it from the first would show in
  // the second.
  CFramePagesApp app;
  QStringList shownOnOpening;
  for (int run = 0; run < 2; ++run) {
    // The helper acts only once, so each run needs its own call.
    WhenMainWindowShows(app, [&](CFramePagesDialog& window) {
      auto* outerWidth = window.ControlAs<QLineEdit>(IDC_OUTER_WIDTH);
      shownOnOpening.append(outerWidth->text());
      outerWidth->setText("999");
      QTest::keyClick(outerWidth, Qt::Key_Return);  // read and closed with OK
    });
    app.InitInstance();
  }
  // A kept entry would give "999" second; two entries also prove that the window opened in both
  // runs.
  QCOMPARE(shownOnOpening, (QStringList{"230", "230"}));
}

// The build fills the version into the help page it puts beside the programs.
void AppTest::theHelpPageBesideTheProgramCarriesTheVersion() {
  // Looked up beside the executable, so the working directory does not matter.
  QFile page(QCoreApplication::applicationDirPath() + QStringLiteral("/Varnholt.html"));
  QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
  const QString html = QString::fromUtf8(page.readAll());
  QVERIFY(html.contains(QStringLiteral("<code>Varnholt Version 1.0.0.1</code>")));
  QVERIFY(html.contains(QStringLiteral("<code>1.0.0.1</code>")));
  // An @ left over would mean a placeholder the build did not fill.
  QVERIFY(!html.contains(QLatin1Char('@')));
}

QTEST_MAIN(AppTest)
#include "AppTest.moc"
