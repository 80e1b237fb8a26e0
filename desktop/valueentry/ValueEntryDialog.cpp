/*
 * Runs one value entry as a modal-style dialog with a value page and a format page that both work
 * on the same live dimension. The constructor resolves the dimension, saves what an abandoned run
 * must put back, opens the undo step and only then binds the pages. A change on either page makes
 * the other read the dimension again. Closing goes through done, which restores or commits, ends
 * the undo step and then lets the dialog close.
 */
#include "desktop/valueentry/ValueEntryDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/valueentry/DimensionFormatWidget.h"
#include "desktop/valueentry/DimensionValueWidget.h"
#include "desktop/valueentry/ValueEntryWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

// Holds the dimension itself as the target to write to, and a copy by value that later edits
// cannot reach.
struct ValueEntryDialog::Saved {
  std::shared_ptr<Dimension> dimension;
  Dimension copy;
  bool text_mode;
  std::string free_text;
  std::string prefix;
  std::string postfix;
  bool show_unit;
  int32_t reference_id;
};

ValueEntryDialog::ValueEntryDialog(QWidget* parent, const std::shared_ptr<EditCoreContext>& context,
                                   int32_t element_id, int label_index, int dimension_index, uint32_t flags)
    : QDialog(parent), label_index_(label_index) {
  setObjectName(QStringLiteral("ValueEntryDialog"));
  resize(400, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabWidget"));
  value_page_ = new DimensionValueWidget(tabs_);
  value_page_->setObjectName(QStringLiteral("tab_value"));
  format_page_ = new DimensionFormatWidget(tabs_);
  format_page_->setObjectName(QStringLiteral("tab_format"));
  tabs_->addTab(value_page_, QString());
  tabs_->addTab(format_page_, QString());
  layout->addWidget(tabs_);
  button_box_ = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
  button_box_->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(button_box_);
  // accept and reject both end in the virtual done, so the checks there cover every button.
  connect(button_box_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setWindowTitle(QString::fromStdString(translate("pc:value-entry:dialog:title")));
  tabs_->setTabText(0, QString::fromStdString(translate("pc:value-entry:tab:value")));
  tabs_->setTabText(1, QString::fromStdString(translate("pc:value-entry:tab:unit")));

  if (context) core_ = context->get_editcore();
  if (core_) element_ = core_->get_element_by_id(element_id);
  if (element_) label_ = std::dynamic_pointer_cast<Label_Dimension>(element_->get_label(label_index));
  const std::shared_ptr<Dimension> dimension = label_ ? label_->get_dimension(dimension_index) : nullptr;

  // A lone zero refused marks a reference's own length, which an abandoned
  // run puts back as it was.
  value_required_ = ((flags >> 16) & 0xff) == 0;
  if (dimension && value_required_) {
    saved_.reset(new Saved{dimension, *dimension, label_->is_text_mode(), label_->get_free_text(),
                           label_->get_prefix_text(), label_->get_postfix_text(), label_->is_show_unit(),
                           element_->get_reference_id()});
  }
  // The changes while the dialog runs record nothing of their own; the run
  // is one step, changed when the document differs at its end.
  if (core_ && dimension) {
    // The state is taken before the pages are bound, so whatever they change counts towards the
    // comparison in end_run.
    before_ = core_->get_undo_state();
    run_step_ = core_->get_undo_history().begin_step(false, "value-entry", element_.get());
    suppressed_ = core_->get_undo_history().suppress();
  }

  value_page_->set_dimension(core_, element_id, label_index, dimension_index, flags);
  format_page_->set_dimension(core_, element_id, label_index, dimension_index, flags);
  // The two connections form no loop, because the slots on both sides only refresh and emit no
  // dimensionChanged.
  connect(value_page_, &DimensionValueWidget::dimensionChanged, format_page_,
          &DimensionFormatWidget::update_from_dimension);
  connect(format_page_, &DimensionFormatWidget::dimensionChanged, value_page_,
          &DimensionValueWidget::update_value_entry);
  tabs_->setCurrentIndex(0);
  line_edit()->selectAll();
  line_edit()->setFocus();
}

// Covers a dialog destroyed without done; the undo step is closed then too, but nothing is
// restored.
ValueEntryDialog::~ValueEntryDialog() { end_run(); }

QLineEdit* ValueEntryDialog::line_edit() const { return value_page_->value_entry()->line_edit(); }

// The format goes back before the value. value_is_master decides which form of the value is
// written, the plain value or the displayed one, so the dimension gets back the form it had.
void ValueEntryDialog::restore_saved() {
  if (!saved_) return;
  const Saved& s = *saved_;
  s.dimension->set_format(s.copy.format());
  if (s.copy.value_is_master())
    s.dimension->set_value(s.copy.get_value());
  else
    s.dimension->set_displayed_value(s.copy.get_displayed_value());
  label_->set_text(s.free_text);
  label_->set_text_mode(s.text_mode);
  label_->set_prefix_text(s.prefix);
  label_->set_postfix_text(s.postfix);
  label_->set_show_unit(s.show_unit);
  if (element_->get_reference_id() != s.reference_id) element_->set_reference_id(s.reference_id);
  element_->needs_redraw();
}

// Recording is released first, then the step learns whether the document differs, and only then is
// it closed. Without an open step, as when no dimension was found, the call does nothing.
void ValueEntryDialog::end_run() {
  if (!run_step_.is_active()) return;
  suppressed_.close();
  run_step_.set_changed(core_->get_undo_state() != before_);
  run_step_.close();
}

// A cancelled run that requires a value is undone; any other result must pass the value page,
// whose refusal returns early and leaves the dialog and its undo step open.
void ValueEntryDialog::done(int result) {
  if (result != QDialog::Accepted && value_required_) {
    restore_saved();
  } else if (!value_page_->apply_on_done()) {
    return;
  }
  end_run();
  QDialog::done(result);
}
