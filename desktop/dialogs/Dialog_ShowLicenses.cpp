#include "desktop/dialogs/Dialog_ShowLicenses.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/OpenSourceComponents.h"

Dialog_ShowLicenses::Dialog_ShowLicenses(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Dialog_ShowLicenses"));
  resize(588, 572);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("scrollArea"));
  scroll->setWidgetResizable(true);
  auto* contents = new QWidget();
  contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
  auto* entries = new QVBoxLayout(contents);
  entries->setObjectName(QStringLiteral("verticalLayout_2"));
  scroll->setWidget(contents);
  layout->addWidget(scroll);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(buttons);

  setWindowTitle(QString::fromStdString(translate("pc:licenses-dialog:title")));
  connect(buttons, &QDialogButtonBox::clicked, this, [this] { done(QDialog::Accepted); });

  bool first = true;
  for (OpenSourceComponent component :
       open_source_components(OpenSourceComponentGroup_core | OpenSourceComponentGroup_desktop)) {
    if (!first) {
      auto* line = new QFrame(contents);
      line->setFrameShape(QFrame::HLine);
      entries->addWidget(line);
    }
    first = false;
    auto* name = new QLabel(QString::fromStdString(open_source_component_name(component)), contents);
    // The notices hold e-mail addresses in angle brackets: never markup.
    name->setTextFormat(Qt::PlainText);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The heading stands out from the notice below it.
    QFont heading = name->font();
    heading.setBold(true);
    name->setFont(heading);
    entries->addWidget(name);
    auto* notice = new QLabel(QString::fromStdString(open_source_component_notice(component)), contents);
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    entries->addWidget(notice);
  }
}
