#pragma once
// The value entry: the user types the value of one dimension of one
// element's label. The text is read on every keystroke and shown red while
// no value can be read from it. OK applies a complete reading and closes;
// any other text keeps the dialog open. Escape closes without a change.
// GUI thread only; the caller wraps the run in one undo step.

#include <cstdint>
#include <memory>

#include <QDialog>

class Dimension;
class DimensionInputParser;
class EditCore;
class EditCoreContext;
class GElement;
class Label_Dimension;
class QDialogButtonBox;
class QLineEdit;

class ValueEntryDialog : public QDialog {
  Q_OBJECT

 public:
  // Binds to dimension dimension_index of label label_index of element
  // element_id in context's document. flags: the lowest byte is the unit
  // class (the dimension's own class wins when it has one), bits 16-23 and
  // 24-31 are the parser's lone-zero and sign options.
  ValueEntryDialog(QWidget* parent, const std::shared_ptr<EditCoreContext>& context, int32_t element_id,
                   int label_index, int dimension_index, uint32_t flags);
  ~ValueEntryDialog() override;

  // The line edit "lineEdit_inputText".
  QLineEdit* line_edit() const { return line_edit_; }

 public slots:
  // Accepted closes only when the text is a complete reading, which is then
  // the dimension's displayed value; every other result closes unchanged.
  void done(int result) override;

 private:
  void read_text(const QString& text);
  bool apply_reading();

  std::shared_ptr<EditCore> core_;
  std::shared_ptr<GElement> element_;
  std::shared_ptr<Label_Dimension> label_;
  std::shared_ptr<Dimension> dimension_;
  std::unique_ptr<DimensionInputParser> parser_;
  QLineEdit* line_edit_;
  QDialogButtonBox* button_box_;
};
