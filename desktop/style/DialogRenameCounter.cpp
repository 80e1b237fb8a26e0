#include "desktop/style/DialogRenameCounter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "editcore/elements/counter/CounterGroups.h"
#include "editcore/elements/counter/GCounter.h"

namespace {

QString rename_text(const char* id) { return QString::fromStdString(translate(id)); }

QLabel* rename_label(const char* name, const char* text_id) {
  auto* label = new QLabel(rename_text(text_id));
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

DialogRenameCounter::DialogRenameCounter(std::shared_ptr<GCounter> counter, QWidget* parent)
    : QDialog(parent), counter_(std::move(counter)) {
  resize(317, 204);
  setWindowTitle(rename_text("editor:rename-counter:dialog-title"));
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName("verticalLayout");
  outer->addWidget(rename_label("label_title", "editor:rename-counter:title"));
  auto* form = new QFormLayout;
  form->setObjectName("formLayout");
  existing_ = new QComboBox;
  existing_->setObjectName("comboBox_existingTag");
  name_ = new QLineEdit;
  name_->setObjectName("lineEdit_newName");
  form->addRow(rename_label("label_existingTag", "editor:rename-counter:existing-tag"), existing_);
  form->addRow(rename_label("label_newName", "editor:rename-counter:new-name"), name_);
  outer->addLayout(form);
  rename_all_ = new QCheckBox(rename_text("editor:rename-counter:rename-all-counters"));
  rename_all_->setObjectName("checkBox_renameAll");
  rename_all_->setChecked(true);
  outer->addWidget(rename_all_);
  outer->addStretch(1);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons_->setObjectName("buttonBox");
  outer->addWidget(buttons_);

  editcore_ = counter_ ? counter_->editcore() : nullptr;
  if (editcore_) tags_ = collect_counter_tags(*editcore_, nullptr, nullptr);
  {
    const QSignalBlocker blocker(existing_);
    existing_->clear();
    for (const CounterTag& tag : tags_) {
      entries_.push_back({tag, tag.tag});
      existing_->addItem(QString::fromStdString(tag.tag));
    }
    Entry custom;
    custom.tag.id_type = GCounter::kIdUndefined;
    custom.display = translate("editor:rename-counter:existing-tag-custom");
    entries_.push_back(custom);
    existing_->addItem(QString::fromStdString(custom.display));
  }
  connect(existing_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DialogRenameCounter::on_tag_selected);

  if (counter_) current_ = counter_->get_counter_tag();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].tag.same_identity(current_)) {
      const QSignalBlocker blocker(existing_);
      existing_->setCurrentIndex(static_cast<int>(i));
      break;
    }
  name_->setText(QString::fromStdString(current_.tag));
  name_->setEnabled(current_.id_type != GCounter::kIdTag);

  connect(name_, &QLineEdit::textChanged, this, &DialogRenameCounter::update_enabled_state);
  connect(buttons_, &QDialogButtonBox::accepted, this, &DialogRenameCounter::on_accepted);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  update_enabled_state();
}

DialogRenameCounter::~DialogRenameCounter() = default;

void DialogRenameCounter::on_tag_selected() {
  const int index = existing_->currentIndex();
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  const Entry& entry = entries_[static_cast<size_t>(index)];
  if (entry.tag.id_type == GCounter::kIdUndefined) {
    name_->setEnabled(true);
    name_->clear();
  } else {
    name_->setText(QString::fromStdString(entry.tag.tag));
    name_->setEnabled(entry.tag.id_type == GCounter::kIdName);
  }
  update_enabled_state();
}

void DialogRenameCounter::update_enabled_state() {
  // An empty typed name would make a group without a name, which the
  // new-counter dialog never allows either; a template tag needs no name.
  const int index = existing_->currentIndex();
  const bool tag = index >= 0 && index < static_cast<int>(entries_.size()) &&
                   entries_[static_cast<size_t>(index)].tag.id_type == GCounter::kIdTag;
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(counter_ && editcore_ && (tag || !name_->text().isEmpty()));
}

void DialogRenameCounter::on_accepted() {
  if (!buttons_->button(QDialogButtonBox::Ok)->isEnabled()) return;
  const int index = existing_->currentIndex();
  const CounterTag chosen =
      index >= 0 && index < static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(index)].tag : CounterTag();
  rename_counter_group(*editcore_, counter_, tags_, chosen, name_->text().toStdString(), rename_all_->isChecked());
  accept();
}
