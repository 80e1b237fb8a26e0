#include "desktop/dialogs/Dialog_StringScriptExpr_Info.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "library/script/ScriptObject_Description.h"

Dialog_StringScriptExpr_Info::Dialog_StringScriptExpr_Info(QWidget* parent) : QDialog(parent) {
  setObjectName("Dialog_StringScriptExpr_Info");
  auto* layout = new QVBoxLayout(this);
  // Plain text: help texts are never read as markup.
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("plainTextEdit_members");
  text_->setReadOnly(true);
  layout->addWidget(text_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Dialog_StringScriptExpr_Info::set_description(const std::shared_ptr<ScriptObject_Description>& description) {
  description_ = description;
  QString text;
  if (description_) {
    for (const ScriptMemberInfo& member : description_->list_members()) {
      if (!text.isEmpty()) text += '\n';
      text += QString::fromStdString(member.name) + ": " + QString::fromStdString(member.help_text);
    }
  }
  text_->setPlainText(text);
}
