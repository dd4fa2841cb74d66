/*
 * Watches every event of the application and, when a top-level widget shows, queues its answer: a
 * message box is recorded and closed with OK, and another window goes to the first handler whose
 * type matches.
 */
#include "WindowCatcher.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

WindowCatcher::WindowCatcher() { qApp->installEventFilter(this); }

WindowCatcher::~WindowCatcher() { qApp->removeEventFilter(this); }

bool WindowCatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (!widget->isWindow()) return false;

  if (auto* box = qobject_cast<QMessageBox*>(widget)) {
    messages_.push_back({box->windowTitle(), box->text(), box->icon()});
    // The queued call runs later; the guard turns null if the box has been deleted by then.
    QPointer<QMessageBox> guarded(box);
    QMetaObject::invokeMethod(
        box,
        [guarded] {
          if (guarded) guarded->done(QMessageBox::Ok);
        },
        Qt::QueuedConnection);
    return false;
  }
  for (auto handler = handlers_.begin(); handler != handlers_.end(); ++handler) {
    if (!handler->matches(widget)) continue;
    auto answer = handler->answer;
    // Erased before the answer runs: one handler serves one window, and AllAnswered() can be true
    // while its answer is still queued.
    handlers_.erase(handler);
    QPointer<QWidget> guarded(widget);
    QMetaObject::invokeMethod(
        widget,
        [guarded, answer] {
          if (guarded) answer(guarded);
        },
        Qt::QueuedConnection);
    break;
  }
  return false;
}
