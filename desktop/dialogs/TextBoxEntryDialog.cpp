#include "desktop/dialogs/TextBoxEntryDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/textbox/GText.h"

TextBoxEntryDialog::TextBoxEntryDialog(QWidget* parent, const std::shared_ptr<EditCoreContext>& context,
                                       int32_t element_id)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TextBoxEntryDialog"));
  auto* layout = new QVBoxLayout(this);
  text_edit_ = new QPlainTextEdit(this);
  text_edit_->setObjectName(QStringLiteral("plainTextEdit_text"));
  layout->addWidget(text_edit_);
  button_box_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  button_box_->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(button_box_);
  connect(button_box_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setWindowTitle(QString::fromStdString(translate("pc:textbox-entry:dialog-title")));
  std::shared_ptr<EditCore> core = context ? context->get_editcore() : nullptr;
  if (core) text_ = std::dynamic_pointer_cast<GText>(core->get_element_by_id(element_id));
  if (text_) text_edit_->setPlainText(QString::fromStdString(text_->get_text()));
  text_edit_->setFocus(Qt::OtherFocusReason);
}

TextBoxEntryDialog::~TextBoxEntryDialog() = default;

void TextBoxEntryDialog::done(int result) {
  if (result == QDialog::Accepted && text_) text_->set_text(text_edit_->toPlainText().toStdString());
  QDialog::done(result);
}
