#include "desktop/dialogs/ChoicesDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

ChoicesDialog::ChoicesDialog(QWidget* parent, const std::string& title, const std::vector<std::string>& options,
                             int preselected)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ChoicesDialog"));
  resize(193, 174);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  title_label_ = new QLabel(QStringLiteral("TextLabel"), this);
  title_label_->setObjectName(QStringLiteral("titleLabel"));
  QFont font = title_label_->font();
  font.setPointSize(14);
  title_label_->setFont(font);
  title_label_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  layout->addWidget(title_label_);
  radio_layout_ = new QVBoxLayout();
  radio_layout_->setObjectName(QStringLiteral("radioGroupLayout"));
  const int side = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
  radio_layout_->setContentsMargins(side, 4, style()->pixelMetric(QStyle::PM_LayoutRightMargin), 4);
  layout->addLayout(radio_layout_);
  button_box_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  button_box_->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(button_box_);
  connect(button_box_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  const QString text = QString::fromStdString(title);
  setWindowTitle(text);
  title_label_->setText(text);
  // Sharing the dialog as parent makes the buttons exclusive.
  for (size_t i = 0; i < options.size(); ++i) {
    auto* button = new QRadioButton(QString::fromStdString(options[i]), this);
    radio_layout_->addWidget(button);
    if (static_cast<int>(i) == preselected) button->setChecked(true);
    buttons_.push_back(button);
  }
  connect(button_box_, &QDialogButtonBox::accepted, this, &ChoicesDialog::on_confirmed);
}

void ChoicesDialog::on_confirmed() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (!buttons_[i]->isChecked()) continue;
    confirmed_ = static_cast<int>(i);
    emit option_selected(confirmed_);
    return;
  }
}
