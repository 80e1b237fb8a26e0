#include "desktop/dialogs/Dialog_StringScriptExpr_Info.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "library/script/ScriptHelp.h"

Dialog_StringScriptExpr_Info::Dialog_StringScriptExpr_Info(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Dialog_StringScriptExpr_Info"));
  resize(491, 313);
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName(QStringLiteral("verticalLayout"));
  scroll_area_ = new QScrollArea(this);
  scroll_area_->setObjectName(QStringLiteral("scrollArea"));
  scroll_area_->setWidgetResizable(true);
  auto* contents = new QWidget();
  contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
  contents->setGeometry(QRect(0, 0, 471, 262));
  auto* inner = new QVBoxLayout(contents);
  inner->setObjectName(QStringLiteral("verticalLayout_2"));
  label_ = new QLabel(contents);
  label_->setObjectName(QStringLiteral("label"));
  label_->setWordWrap(true);
  inner->addWidget(label_);
  inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  scroll_area_->setWidget(contents);
  outer->addWidget(scroll_area_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
  buttons_->setObjectName(QStringLiteral("buttonBox"));
  outer->addWidget(buttons_);

  setWindowTitle(QCoreApplication::translate("Dialog_StringScriptExpr_Info", "String Expression Documentation"));
  connect(buttons_, &QDialogButtonBox::clicked, this, &QDialog::accept);
}

void Dialog_StringScriptExpr_Info::set_description(const std::shared_ptr<ScriptObject_Description>& root) {
  label_->setTextFormat(Qt::RichText);
  label_->setText(QString::fromStdString(make_script_help_html(root)));
}
