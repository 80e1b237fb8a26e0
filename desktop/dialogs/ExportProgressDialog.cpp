#include "desktop/dialogs/ExportProgressDialog.h"

#include <utility>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/core/VNError.h"

ExportProgressDialog::ExportProgressDialog(QWidget* parent, const QString& title, const QString& text, int32_t total,
                                           std::string count_id)
    : QDialog(parent), count_id_(std::move(count_id)) {
  setObjectName(QStringLiteral("ExportProgressDialog"));
  setWindowTitle(title);
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(text, this);
  text_->setObjectName(QStringLiteral("label_text"));
  layout->addWidget(text_);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("progressBar"));
  bar_->setTextVisible(false);
  layout->addWidget(bar_);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("label_count"));
  layout->addWidget(count_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons->setObjectName(QStringLiteral("buttonBox"));
  cancel_ = buttons->button(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &ExportProgressDialog::reject);
  setMinimumWidth(420);
  set_progress(0, total);
}

void ExportProgressDialog::set_progress(int32_t done, int32_t total) {
  count_->setText(total > 0 && !count_id_.empty()
                      ? QString::fromStdString(VNError::translate_with_args(count_id_, done, total))
                      : QString());
  // Unknown totals show a busy bar.
  bar_->setRange(0, total > 0 ? total : 0);
  if (total > 0) bar_->setValue(done < total ? done : total);
  // The bar paints at once when its value changes, the label only at the next
  // turn of the event loop, which a long export step delays: both now.
  if (count_->isVisible()) count_->repaint();
}

void ExportProgressDialog::set_phase(const QString& text, int32_t total, std::string count_id) {
  text_->setText(text);
  count_id_ = std::move(count_id);
  // A bar of the last phase's total would be read as this one's.
  bar_->reset();
  set_progress(0, total);
  if (text_->isVisible()) text_->repaint();
}

void ExportProgressDialog::reject() {
  cancel_requested_ = true;
  cancel_->setEnabled(false);
}

void ExportProgressDialog::finish() {
  finishing_ = true;
  QDialog::done(QDialog::Accepted);
}

void ExportProgressDialog::closeEvent(QCloseEvent* event) {
  if (finishing_) return QDialog::closeEvent(event);
  reject();
  event->ignore();
}
