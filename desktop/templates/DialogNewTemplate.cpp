#include "desktop/templates/DialogNewTemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_PartsList.h"

namespace {

QString new_template_text(const char* id) { return QString::fromUtf8(translate(id).c_str()); }

QHBoxLayout* indented(QLabel* label, const char* name) {
  auto* row = new QHBoxLayout();
  row->setObjectName(name);
  row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  row->addWidget(label, 1);
  return row;
}

}  // namespace

DialogNewTemplate::DialogNewTemplate(QWidget* parent) : QDialog(parent), form(std::make_unique<Form>()) {
  setObjectName("DialogNewTemplate");
  resize(412, 399);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
  };
  auto radio = [this](const char* name) {
    auto* r = new QRadioButton(this);
    r->setObjectName(name);
    return r;
  };
  Form& f = *form;
  f.label_topDescription = label("label_topDescription");
  f.radioButton_customTemplate = radio("radioButton_customTemplate");
  f.label_customTemplate_description = label("label_customTemplate_description");
  f.radioButton_areaSumTemplate = radio("radioButton_areaSumTemplate");
  f.comboBox_areaTemplate_preset = new QComboBox(this);
  f.comboBox_areaTemplate_preset->setObjectName("comboBox_areaTemplate_preset");
  f.label_areaSumTemplate_description = label("label_areaSumTemplate_description");
  f.radioButton_partsListTemplate = radio("radioButton_partsListTemplate");
  f.label_partsListTemplate = label("label_partsListTemplate");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("buttonBox");

  layout->addWidget(f.label_topDescription);
  layout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
  layout->addWidget(f.radioButton_customTemplate);
  layout->addLayout(indented(f.label_customTemplate_description, "horizontalLayout"));
  layout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
  auto* area_row = new QHBoxLayout();
  area_row->setObjectName("horizontalLayout_4");
  area_row->addWidget(f.radioButton_areaSumTemplate);
  area_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  area_row->addWidget(f.comboBox_areaTemplate_preset);
  layout->addLayout(area_row);
  layout->addLayout(indented(f.label_areaSumTemplate_description, "horizontalLayout_2"));
  layout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
  layout->addWidget(f.radioButton_partsListTemplate);
  layout->addLayout(indented(f.label_partsListTemplate, "horizontalLayout_3"));
  layout->addItem(new QSpacerItem(20, 59, QSizePolicy::Minimum, QSizePolicy::Expanding));
  layout->addWidget(buttons);

  QFont big = QApplication::font();
  big.setPointSizeF(big.pointSizeF() * 1.1);
  for (QRadioButton* r : {f.radioButton_customTemplate, f.radioButton_areaSumTemplate, f.radioButton_partsListTemplate})
    r->setFont(big);
  QFont small = QApplication::font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  for (QLabel* l : {f.label_customTemplate_description, f.label_areaSumTemplate_description, f.label_partsListTemplate})
    l->setFont(small);

  preset_combo = f.comboBox_areaTemplate_preset;
  {
    const QSignalBlocker blocker(preset_combo);
    preset_combo->clear();
    for (int preset : {EntityTemplate_AreaSum::wall_area, EntityTemplate_AreaSum::floor_area}) {
      presets.emplace_back(preset, EntityTemplate_AreaSum::preset_display_name(preset));
      preset_combo->addItem(QString::fromUtf8(presets.back().second.c_str()));
    }
    preset_combo->setCurrentIndex(0);
  }

  setWindowTitle(new_template_text("prefs:template:add:dialog-title"));
  f.label_topDescription->setText(new_template_text("prefs:template:add:general-description"));
  f.radioButton_customTemplate->setText(new_template_text("templ:custom:class-display-name"));
  f.label_customTemplate_description->setText(new_template_text("templ:custom:long-description"));
  f.radioButton_areaSumTemplate->setText(new_template_text("templ:areasum:class-display-name"));
  f.label_areaSumTemplate_description->setText(new_template_text("templ:areasum:long-description:wallarea"));
  f.radioButton_partsListTemplate->setText(new_template_text("templ:partslist:class-display-name"));
  f.label_partsListTemplate->setText(new_template_text("templ:partslist:long-description"));
  f.radioButton_customTemplate->setChecked(true);

  connect(buttons, &QDialogButtonBox::accepted, this, [this] { on_accepted(); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { on_rejected(); });
}

DialogNewTemplate::~DialogNewTemplate() = default;

std::shared_ptr<EntityTemplate> DialogNewTemplate::create_template() {
  if (form->radioButton_customTemplate->isChecked()) return std::make_shared<EntityTemplate_Custom>();
  if (form->radioButton_areaSumTemplate->isChecked()) {
    auto tmpl = std::make_shared<EntityTemplate_AreaSum>();
    const int index = preset_combo->currentIndex();
    if (index >= 0 && index < static_cast<int>(presets.size()))
      tmpl->set_preset(presets[static_cast<size_t>(index)].first);
    return tmpl;
  }
  if (form->radioButton_partsListTemplate->isChecked()) {
    auto tmpl = std::make_shared<EntityTemplate_PartsList>();
    tmpl->add_default_table_spec();
    return tmpl;
  }
  return nullptr;
}

void DialogNewTemplate::on_accepted() { done(QDialog::Accepted); }

void DialogNewTemplate::on_rejected() { done(QDialog::Rejected); }
