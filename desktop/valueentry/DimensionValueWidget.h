#pragma once
// The value page of the value entry dialog: the value entry row and the
// label's prefix and suffix, which go to the label at every keystroke.

#include <cstdint>
#include <memory>

#include <QWidget>

class EditCore;
class GElement;
class Label_Dimension;
class QLabel;
class QLineEdit;
class ValueEntryWidget;

class DimensionValueWidget : public QWidget {
  Q_OBJECT

 public:
  explicit DimensionValueWidget(QWidget* parent = nullptr);
  ~DimensionValueWidget() override;

  // Binds the page and its value entry row (arguments as ValueEntryWidget::set_dimension).
  void set_dimension(const std::shared_ptr<EditCore>& core, int32_t element_id, int label_index,
                     int dimension_index, uint32_t flags);
  // Commits the value entry; on success sets prefix and suffix once more.
  // false: the dialog stays open.
  bool apply_on_done();

  ValueEntryWidget* value_entry() const { return value_entry_; }
  QLineEdit* prefix_edit() const { return prefix_; }
  QLineEdit* suffix_edit() const { return suffix_; }

 public slots:
  // Shows the dimension anew in the value entry row.
  void update_value_entry();

 signals:
  // Repeats the value entry row's signal.
  void dimensionChanged();

 private:
  void on_prefix_edited(const QString& text);
  void on_suffix_edited(const QString& text);

  ValueEntryWidget* value_entry_;
  QLabel* prefix_label_;
  QLineEdit* prefix_;
  QLabel* suffix_label_;
  QLineEdit* suffix_;
  std::shared_ptr<EditCore> core_;
  std::shared_ptr<GElement> element_;
  std::shared_ptr<Label_Dimension> label_;
};
