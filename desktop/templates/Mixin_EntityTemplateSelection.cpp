#include "desktop/templates/Mixin_EntityTemplateSelection.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/storage/DataEntity.h"

void Mixin_EntityTemplateSelection::init(QComboBox* combo, QPushButton* button, std::shared_ptr<DataEntity> entity) {
  combo_ = combo;
  button_ = button;
  selection_.init(entity);
  if (combo_)
    QObject::connect(combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), combo_,
                     [this](int index) { on_index_changed(index); });
  if (button_) {
    button_->setText(QString::fromUtf8(translate("template-selection-mixin:copy-local-template-to-prefs").c_str()));
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { on_copy_clicked(); });
  }
  update_widgets();
}

bool Mixin_EntityTemplateSelection::apply_selection(const std::vector<std::weak_ptr<VNLock>>& held) {
  return selection_.apply_to_entity(held);
}

void Mixin_EntityTemplateSelection::update_widgets() {
  if (combo_) {
    // Refilling must not reach the selection: an empty box would report -1.
    const QSignalBlocker hold(combo_);
    combo_->clear();
    for (const EntityTemplateSelection::Item& item : selection_.items)
      combo_->addItem(QString::fromUtf8(item.text.c_str()));
    combo_->setCurrentIndex(selection_.selected_index);
    combo_->setEnabled(selection_.has_templates());
  }
  update_button();
}

void Mixin_EntityTemplateSelection::on_index_changed(int index) {
  if (index < 0) return;
  selection_.set_selected_index(index);
  update_button();
}

void Mixin_EntityTemplateSelection::on_copy_clicked() {
  VNResult<void> copied = selection_.copy_local_template_to_store();
  update_widgets();
  // The copy stays in the store for this run; the user must know the file lacks it.
  if (!copied.ok()) show_error_dialog(copied.get_error(), QString());
}

void Mixin_EntityTemplateSelection::update_button() {
  if (button_) button_->setVisible(selection_.can_copy_local_template());
}
