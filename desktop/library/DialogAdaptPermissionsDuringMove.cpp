#include "desktop/library/DialogAdaptPermissionsDuringMove.h"

#include <string>

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "library/prefs/AdaptAccessMode.h"

namespace {

QString adapt_permissions_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

}  // namespace

DialogAdaptPermissionsDuringMove::DialogAdaptPermissionsDuringMove(QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Form>()) {
  setObjectName("DialogAdaptPermissionsDuringMove");
  resize(432, 229);
  setWindowTitle(adapt_permissions_text("move-entities:adapt-permissions:dialog-title"));
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  form_->label_message = new QLabel(adapt_permissions_text("move-entities:adapt-permissions:message"), this);
  form_->label_message->setObjectName("label_message");
  form_->label_message->setWordWrap(true);
  layout->addWidget(form_->label_message);
  layout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
  form_->radioButton_replace =
      new QRadioButton(adapt_permissions_text("move-entities:adapt-permissions:choice:replace"), this);
  form_->radioButton_replace->setObjectName("radioButton_replace");
  form_->radioButton_replace->setChecked(true);
  layout->addWidget(form_->radioButton_replace);
  form_->radioButton_add = new QRadioButton(adapt_permissions_text("move-entities:adapt-permissions:choice:add"), this);
  form_->radioButton_add->setObjectName("radioButton_add");
  layout->addWidget(form_->radioButton_add);
  form_->radioButton_keep =
      new QRadioButton(adapt_permissions_text("move-entities:adapt-permissions:choice:keep"), this);
  form_->radioButton_keep->setObjectName("radioButton_keep");
  layout->addWidget(form_->radioButton_keep);
  layout->addStretch();
  form_->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
  form_->buttonBox->setObjectName("buttonBox");
  layout->addWidget(form_->buttonBox);
  connect(form_->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

DialogAdaptPermissionsDuringMove::~DialogAdaptPermissionsDuringMove() = default;

int DialogAdaptPermissionsDuringMove::get_choice() const {
  if (form_->radioButton_keep->isChecked()) return static_cast<int>(AdaptAccessMode::Keep);
  if (form_->radioButton_add->isChecked()) return static_cast<int>(AdaptAccessMode::Add);
  return static_cast<int>(AdaptAccessMode::Replace);
}
