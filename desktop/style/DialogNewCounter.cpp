#include "desktop/style/DialogNewCounter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/ColorInterfaceGCounter.h"
#include "desktop/style/CounterShapeCombo.h"
#include "desktop/style/StyleWidget_Color.h"
#include "editcore/elements/counter/CounterGroups.h"

namespace {

constexpr int kLargestStartValue = 999999;

QString core_text(const char* id) { return QString::fromStdString(translate(id)); }

QLabel* form_label(const char* name, const char* text_id) {
  auto* label = new QLabel(core_text(text_id));
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

DialogNewCounter::DialogNewCounter(EditCore* editcore, QWidget* parent) : QDialog(parent) {
  resize(538, 243);
  setWindowTitle(core_text("editor:new-counter:config-dialog:title"));
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName("verticalLayout");
  auto* columns = new QHBoxLayout;
  columns->setObjectName("horizontalLayout");
  outer->addLayout(columns);

  auto* existing = new QGroupBox(core_text("editor:new-counter:config-dialog:group:existing-counters"));
  existing->setObjectName("groupBox_existingCounters");
  auto* existing_layout = new QVBoxLayout(existing);
  auto* group_list = new QVBoxLayout;
  group_list->setObjectName("verticalLayout_existingCounters");
  existing_layout->addLayout(group_list);
  existing_layout->addStretch(1);
  columns->addWidget(existing, 1);
  columns->addStretch(0);

  auto* fresh = new QGroupBox(core_text("editor:new-counter:config-dialog:group:new-counter"));
  fresh->setObjectName("groupBox_newCounters");
  auto* fresh_layout = new QVBoxLayout(fresh);
  auto* form = new QFormLayout;
  form->setObjectName("formLayout");
  name_ = new QLineEdit;
  name_->setObjectName("lineEdit_new_name");
  symbol_ = new QComboBox;
  symbol_->setObjectName("comboBox_symbol");
  color_ = new StyleWidget_Color;
  color_->setObjectName("widget_color");
  start_value_ = new QLineEdit(QStringLiteral("1"));
  start_value_->setObjectName("lineEdit_start_value");
  form->addRow(form_label("label_new_name", "editor:new-counter:config-dialog:group:new-counter:name"), name_);
  form->addRow(form_label("label_new_symbol", "editor:new-counter:config-dialog:group:new-counter:symbol"), symbol_);
  form->addRow(form_label("label_new_color", "editor:styling:color"), color_);
  form->addRow(form_label("label_start_value", "editor:new-counter:config-dialog:group:new-counter:start-value"),
               start_value_);
  fresh_layout->addLayout(form);
  fresh_layout->addStretch(1);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons_->setObjectName("buttonBox");
  fresh_layout->addWidget(buttons_);
  columns->addWidget(fresh, 1);

  start_value_->setValidator(new QIntValidator(0, kLargestStartValue, start_value_));
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  counter = GCounter::create_for_dialog(editcore);
  const std::vector<CounterTag> tags =
      editcore ? collect_counter_tags(*editcore, &group_texts_, nullptr) : std::vector<CounterTag>();
  for (size_t i = 0; i < tags.size(); ++i) {
    auto* button = new QPushButton(QString::fromStdString(i < group_texts_.size() ? group_texts_[i] : tags[i].tag));
    group_list->insertWidget(static_cast<int>(i), button);
    group_buttons_.push_back(button);
    // Joining a group takes the group's look and numbering; the form is not applied.
    connect(button, &QPushButton::clicked, this, [this, tag = tags[i]] {
      counter->change_id(tag);
      accept();
    });
  }

  connect(buttons_, &QDialogButtonBox::accepted, this, &DialogNewCounter::on_accepted);
  connect(name_, &QLineEdit::textChanged, this, &DialogNewCounter::update_enabled_state);
  connect(start_value_, &QLineEdit::textChanged, this, &DialogNewCounter::update_enabled_state);

  symbols_.set_combo(symbol_);
  symbols_.clear();
  fill_counter_shape_combo(symbols_);
  symbols_.set_current_value(static_cast<GCounter::Shape>(counter->get_shape()));

  pending_color_ = counter->get_color();
  color_->attach_to_element(counter, std::make_unique<ColorInterfaceGCounter>(&pending_color_));
  update_enabled_state();
}

DialogNewCounter::~DialogNewCounter() = default;

void DialogNewCounter::update_enabled_state() {
  const std::string name = name_->text().toStdString();
  bool existing = false;
  for (const std::string& text : group_texts_) existing = existing || text == name;
  // A lone sign passes the validator as unfinished input but holds no number.
  const QString start = start_value_->text();
  bool number = start.isEmpty();
  if (!number) start.toInt(&number);
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(!name.empty() && !existing && number);
  symbol_->setEnabled(!existing);
  color_->setEnabled(!existing);
}

void DialogNewCounter::on_accepted() {
  // The button is disabled then, but Enter in a field still reaches here.
  if (!buttons_->button(QDialogButtonBox::Ok)->isEnabled()) return;
  counter->set_group_name(name_->text().toStdString());
  if (symbols_.has_index(symbol_->currentIndex())) counter->set_shape(symbols_.value_at(symbol_->currentIndex()));
  counter->set_color(pending_color_);
  const QString start = start_value_->text();
  counter->set_start_value(start.isEmpty() ? 1 : start.toInt());
  accept();
}
