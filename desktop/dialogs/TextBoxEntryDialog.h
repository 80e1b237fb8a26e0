#pragma once
// The text box entry, for now one multi-line text field: OK sets the box's
// text through GText::set_text (references in braces are evaluated there),
// anything else closes without a change. GUI thread only; the caller wraps
// the run in one undo step.

#include <cstdint>
#include <memory>

#include <QDialog>

class EditCoreContext;
class GText;
class QDialogButtonBox;
class QPlainTextEdit;

class TextBoxEntryDialog : public QDialog {
  Q_OBJECT

 public:
  // Binds to the text box element_id of context's document; the field starts with its text.
  TextBoxEntryDialog(QWidget* parent, const std::shared_ptr<EditCoreContext>& context, int32_t element_id);
  ~TextBoxEntryDialog() override;

  // The text field "plainTextEdit_text".
  QPlainTextEdit* text_edit() const { return text_edit_; }

 public slots:
  // Accepted sets the text; every result closes.
  void done(int result) override;

 private:
  std::shared_ptr<GText> text_;
  QPlainTextEdit* text_edit_;
  QDialogButtonBox* button_box_;
};
