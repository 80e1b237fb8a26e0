#pragma once
// Help on the variables an expression may use: each top-level member of a
// description with its help text, shown as plain text. GUI thread only.

#include <memory>

#include <QDialog>

class QPlainTextEdit;
class ScriptObject_Description;

class Dialog_StringScriptExpr_Info : public QDialog {
  Q_OBJECT

 public:
  explicit Dialog_StringScriptExpr_Info(QWidget* parent);

  // Lists the members of description (in its order), one "name: help" line each.
  void set_description(const std::shared_ptr<ScriptObject_Description>& description);

  QPlainTextEdit* text_view() const { return text_; }

 private:
  QPlainTextEdit* text_;
  std::shared_ptr<ScriptObject_Description> description_;
};
