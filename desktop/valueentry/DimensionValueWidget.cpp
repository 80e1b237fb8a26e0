/*
 * Puts a value entry row and two text fields for a label's prefix and suffix on one page and binds
 * them to one dimension label. set_dimension resolves core, element and label, and the later slots
 * work on those stored pointers. Typed prefix and suffix text goes straight to the label, while
 * values pass through the row, whose change signal is sent on. At the end apply_on_done lets the
 * row commit first, since the row may refuse.
 */
#include "desktop/valueentry/DimensionValueWidget.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/valueentry/ValueEntryWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"

DimensionValueWidget::DimensionValueWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DimensionValueWidget"));
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  value_entry_ = new ValueEntryWidget(this);
  value_entry_->setObjectName(QStringLiteral("valueEntryWidget"));
  layout->addWidget(value_entry_);
  layout->addSpacing(16);
  auto* form = new QFormLayout;
  form->setObjectName(QStringLiteral("formLayout"));
  prefix_label_ = new QLabel(this);
  prefix_label_->setObjectName(QStringLiteral("label_prefix"));
  prefix_ = new QLineEdit(this);
  prefix_->setObjectName(QStringLiteral("lineEdit_prefix"));
  suffix_label_ = new QLabel(this);
  suffix_label_->setObjectName(QStringLiteral("label_suffix"));
  suffix_ = new QLineEdit(this);
  suffix_->setObjectName(QStringLiteral("lineEdit_suffix"));
  form->addRow(prefix_label_, prefix_);
  form->addRow(suffix_label_, suffix_);
  layout->addLayout(form);
  layout->addStretch(1);
  prefix_label_->setText(QString::fromStdString(translate("pc:value-entry:prefix")));
  suffix_label_->setText(QString::fromStdString(translate("pc:value-entry:suffix")));
}

DimensionValueWidget::~DimensionValueWidget() = default;

// Each lookup yields null when the one before it failed, so label_ alone tells whether the page is
// bound, and element_ is set whenever label_ is.
void DimensionValueWidget::set_dimension(const std::shared_ptr<EditCore>& core, int32_t element_id,
                                         int label_index, int dimension_index, uint32_t flags) {
  core_ = core;
  element_ = core_ ? core_->get_element_by_id(element_id) : nullptr;
  label_ = element_ ? std::dynamic_pointer_cast<Label_Dimension>(element_->get_label(label_index)) : nullptr;
  value_entry_->set_dimension(core_, element_id, label_index, dimension_index, flags);
  // Without these, binding a second time would stack another set of connections and deliver each
  // edit twice.
  disconnect(value_entry_, nullptr, this, nullptr);
  disconnect(prefix_, nullptr, this, nullptr);
  disconnect(suffix_, nullptr, this, nullptr);
  connect(value_entry_, &ValueEntryWidget::dimensionChanged, this, &DimensionValueWidget::dimensionChanged);
  connect(prefix_, &QLineEdit::textEdited, this, &DimensionValueWidget::on_prefix_edited);
  connect(suffix_, &QLineEdit::textEdited, this, &DimensionValueWidget::on_suffix_edited);
  // textEdited fires for typing only, so the setText calls below write nothing back to the label.
  prefix_->setEnabled(label_ != nullptr);
  suffix_->setEnabled(label_ != nullptr);
  prefix_->setText(label_ ? QString::fromStdString(label_->get_prefix_text()) : QString());
  suffix_->setText(label_ ? QString::fromStdString(label_->get_postfix_text()) : QString());
}

void DimensionValueWidget::update_value_entry() { value_entry_->refresh(); }

void DimensionValueWidget::on_prefix_edited(const QString& text) {
  if (!label_) return;
  label_->set_prefix_text(text.toStdString());
  element_->needs_redraw();
}

void DimensionValueWidget::on_suffix_edited(const QString& text) {
  if (!label_) return;
  label_->set_postfix_text(text.toStdString());
  element_->needs_redraw();
}

// A refusal by the row returns before the label is touched here. An unbound label has no prefix or
// suffix to store and counts as success.
bool DimensionValueWidget::apply_on_done() {
  if (!value_entry_->commit()) return false;
  if (!label_) return true;
  label_->set_prefix_text(prefix_->text().toStdString());
  label_->set_postfix_text(suffix_->text().toStdString());
  element_->needs_redraw();
  return true;
}
