#include "desktop/dialogs/ElementLockingDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"

namespace {

constexpr uint8_t kPositionBit = 1;
constexpr uint8_t kValueBit = 2;

QString pc(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

}  // namespace

ElementLockingDialog::ElementLockingDialog(const std::shared_ptr<EditCore>& core, QWidget* parent)
    : QDialog(parent), core_(core) {
  setObjectName(QStringLiteral("ElementLockingDialog"));
  resize(303, 184);
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName(QStringLiteral("verticalLayout_2"));
  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("groupBox"));
  auto* inner = new QVBoxLayout(group_);
  inner->setObjectName(QStringLiteral("verticalLayout"));
  position_ = new QCheckBox(group_);
  position_->setObjectName(QStringLiteral("checkBox_lockElementPosition"));
  value_ = new QCheckBox(group_);
  value_->setObjectName(QStringLiteral("checkBox_lockElementValue"));
  inner->addWidget(position_);
  inner->addWidget(value_);
  outer->addWidget(group_);
  outer->addStretch(1);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons_->setObjectName(QStringLiteral("buttonBox"));
  outer->addWidget(buttons_);

  setWindowTitle(pc("element-locking:dialog:title"));
  group_->setTitle(pc("element-locking:dialog:group-title"));
  position_->setText(pc("element-locking:dialog:lock-position"));
  value_->setText(pc("element-locking:dialog:lock-value"));

  // Kept only when a lock changed: the locks' own steps say so.
  if (core_) {
    step_ = core_->get_undo_history().begin_step(true, "dialog:image-locking", nullptr);
    step_.set_changed(false);
  }
  set_initial_state(position_, kPositionBit);
  set_initial_state(value_, kValueBit);
  connect(buttons_, &QDialogButtonBox::accepted, this, &ElementLockingDialog::on_accepted);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ElementLockingDialog::~ElementLockingDialog() { step_.close(); }

void ElementLockingDialog::set_initial_state(QCheckBox* box, uint8_t bit) {
  bool any_set = false;
  bool any_clear = false;
  if (core_) {
    for (const std::shared_ptr<GElement>& element : core_->get_elements()) {
      if (!element || !element->can_lock(bit)) continue;
      if (element->is_locked(bit))
        any_set = true;
      else
        any_clear = true;
    }
  }
  if (any_set && any_clear) {
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
  } else {
    box->setChecked(any_set);
  }
}

void ElementLockingDialog::apply(QCheckBox* box, uint8_t bit) {
  if (!core_ || box->checkState() == Qt::PartiallyChecked) return;
  const bool set = box->checkState() == Qt::Checked;
  for (const std::shared_ptr<GElement>& element : core_->get_elements())
    if (element && element->can_lock(bit)) element->set_locks(bit, set);
}

void ElementLockingDialog::on_accepted() {
  apply(position_, kPositionBit);
  apply(value_, kValueBit);
  accept();
}
