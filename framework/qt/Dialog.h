#pragma once

#include <QDialog>
#include <map>
#include <memory>
#include <vector>

#include "DialogBuilder.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "MessageBoxes.h"

class QPushButton;

namespace framework {

// What owns a dialog, and an icon as the windows use it, on this backend.
using ParentWindow = QWidget*;
using Icon = QIcon;

// Results of a modal run, with their classic values.
inline constexpr int IDOK = kOkButtonId;
inline constexpr int IDCANCEL = kCancelButtonId;

// A dialog made from a template: controls found by id, values moved by the data
// exchange, OK on Enter (unless a default push button takes it), Cancel on Esc
// and on the close box, and a message box of its own.
class Dialog : public QDialog {
  Q_OBJECT

 public:
  Dialog(const DialogTemplate& dialogTemplate, IconLoader icons, QWidget* parent = nullptr);
  ~Dialog() override;

  // Creates the window if needed, initialises it, and runs it modally.
  int DoModal();
  // Builds the controls and runs the initialisation once; the window is shown
  // but not run modally.
  void Create();

  QWidget* Control(int id) const;
  template <class Widget>
  Widget* ControlAs(int id) const {
    return qobject_cast<Widget*>(Control(id));
  }
  // Every control, in template order.
  std::vector<QWidget*> Controls() const;
  const DialogTemplate& Template() const { return template_; }
  const DialogUnits& Units() const { return units_; }
  int HelpContext() const { return HelpContextOf(template_); }
  MessageBoxService& Messages() { return messages_; }

  // Runs the data exchange: toward the controls, or from them with validation.
  // False when a field did not parse (the user has been told).
  bool UpdateData(bool saveAndValidate);

  // Takes `object` in place of the control `id`: same place, text and tab
  // position. The template's own widget goes away.
  void AttachControl(int id, QWidget& object);

 protected:
  // Runs the first exchange toward the controls; true asks for the default focus.
  virtual bool OnInitDialog();
  virtual void DoDataExchange(DataExchange& exchange);
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);

  void accept() override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Initialise();
  QPushButton* DefaultButton() const;
  void SetDefaultFocus();
  void Centre();

  const DialogTemplate& template_;
  IconLoader icons_;
  DialogUnits units_;
  WindowMessageBoxes messages_;
  std::map<int, QWidget*> controlsById_;
  std::vector<BuiltControl> built_;
  bool created_ = false;
  bool wantsDefaultFocus_ = false;
};

}  // namespace framework
