#pragma once

// Answers the modal windows a test opens without fixed sleeps: an
// application-wide event filter sees each window's Show event and answers it
// in a queued call, once its own modal loop runs.

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

struct ShownMessage {
  QString title;
  QString text;
  QMessageBox::Icon icon;
};

class WindowCatcher : public QObject {
 public:
  WindowCatcher();
  ~WindowCatcher() override;

  // Every message box is recorded and closed with OK.
  const std::vector<ShownMessage>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }

  // The next shown window of type Window (not a message box) goes to `answer`.
  template <class Window>
  void Answer(std::function<void(Window*)> answer) {
    handlers_.push_back({[](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; },
                         [answer](QWidget* w) { answer(qobject_cast<Window*>(w)); }});
  }
  bool AllAnswered() const { return handlers_.empty(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Handler {
    std::function<bool(QWidget*)> matches;
    std::function<void(QWidget*)> answer;
  };
  std::vector<ShownMessage> messages_;
  std::deque<Handler> handlers_;
};
