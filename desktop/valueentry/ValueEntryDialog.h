#pragma once
// The value entry: the user types the value of one dimension of one
// element's label on the "Value" tab and chooses how it is shown on the
// "Unit" tab. Every change goes to the element at once; the whole run is one
// undo step, recorded only when the document differs at the end. The dialog
// closes only when the value page's completion accepts (OK, Escape and the
// close button alike), except that Escape and the close button on a
// reference's own length close without a change.
// GUI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include <QDialog>
#include <nlohmann/json.hpp>

#include "editcore/undo/UndoOp.h"

class Dimension;
class DimensionFormatWidget;
class DimensionValueWidget;
class EditCore;
class EditCoreContext;
class GElement;
class Label_Dimension;
class QDialogButtonBox;
class QLineEdit;
class QTabWidget;

class ValueEntryDialog : public QDialog {
  Q_OBJECT

 public:
  // Binds both tabs to dimension dimension_index of label label_index of
  // element element_id in context's document; flags as the value entry row
  // reads them (ValueEntryWidget::set_dimension).
  ValueEntryDialog(QWidget* parent, const std::shared_ptr<EditCoreContext>& context, int32_t element_id,
                   int label_index, int dimension_index, uint32_t flags);
  ~ValueEntryDialog() override;

  // The value field "lineEdit_inputText".
  QLineEdit* line_edit() const;
  DimensionValueWidget* value_page() const { return value_page_; }
  DimensionFormatWidget* format_page() const { return format_page_; }
  QTabWidget* tabs() const { return tabs_; }

 public slots:
  void done(int result) override;

 private:
  // What a reference's own length is put back to when the run is abandoned.
  struct Saved;
  void restore_saved();
  void end_run();

  std::shared_ptr<EditCore> core_;
  std::shared_ptr<GElement> element_;
  std::shared_ptr<Label_Dimension> label_;
  int label_index_ = 0;
  bool value_required_ = false;
  std::unique_ptr<Saved> saved_;
  nlohmann::json before_;
  UndoOp run_step_;
  UndoOp suppressed_;
  QTabWidget* tabs_;
  DimensionValueWidget* value_page_;
  DimensionFormatWidget* format_page_;
  QDialogButtonBox* button_box_;
};
