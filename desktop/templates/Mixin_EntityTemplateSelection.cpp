#include "desktop/templates/Mixin_EntityTemplateSelection.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "base/i18n/TranslationPool.h"
#include "editcore/document/EntityTemplate.h"
#include "library/storage/DataEntity.h"

void Mixin_EntityTemplateSelection::init(QComboBox* combo, QPushButton* button, std::shared_ptr<DataEntity> entity) {
  combo_ = combo;
  button_ = button;
  entity_ = std::move(entity);
  if (button_) button_->setText(QString::fromStdString(translate("template-selection-mixin:copy-local-template-to-prefs")));
  update_widgets();
}

bool Mixin_EntityTemplateSelection::apply_selection() { return false; }

void Mixin_EntityTemplateSelection::update_widgets() {
  if (combo_) {
    QSignalBlocker hold(combo_);
    combo_->clear();
    std::vector<std::shared_ptr<EntityTemplate>> templates;
    if (entity_) templates = entity_->get_templates();
    combo_->addItem(templates.empty() || !templates.front() ? QString("---")
                                                            : QString::fromStdString(templates.front()->get_name()));
    combo_->setCurrentIndex(0);
    combo_->setEnabled(false);
  }
  if (button_) button_->hide();
}
