#pragma once
// The documentation of the variables a script expression may use at one
// place: the help generated from that place's description root, shown as
// rich text in a scrolling label. Callers build the root, call
// set_description, run the dialog with exec and destroy it.

#include <memory>

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QScrollArea;
class ScriptObject_Description;

class Dialog_StringScriptExpr_Info : public QDialog {
 public:
  explicit Dialog_StringScriptExpr_Info(QWidget* parent = nullptr);

  // Shows the HTML help of root in the label, as rich text.
  void set_description(const std::shared_ptr<ScriptObject_Description>& root);

  QLabel* label() const { return label_; }
  QScrollArea* scroll_area() const { return scroll_area_; }
  QDialogButtonBox* button_box() const { return buttons_; }

 private:
  QScrollArea* scroll_area_;
  QLabel* label_;
  QDialogButtonBox* buttons_;
};
