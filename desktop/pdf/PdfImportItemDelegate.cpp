#include "desktop/pdf/PdfImportItemDelegate.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include "desktop/pdf/PdfImportModel.h"

PdfImportItemDelegate::PdfImportItemDelegate(int32_t thumbnail_width, QObject* parent)
    : QStyledItemDelegate(parent),
      thumbnail_width_(thumbnail_width),
      label_font_("Sans Serif", -1, 50, false) {
  label_font_.setPixelSize(font_pixel_size_);
  metrics_ = std::make_unique<QFontMetrics>(label_font_);
}

PdfImportItemDelegate::~PdfImportItemDelegate() = default;

QSize PdfImportItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  int th = thumbnail_width_;
  const auto* model = qobject_cast<const PdfImportModel*>(index.model());
  if (model) {
    const auto estimate = model->get_page_size_estimate(index.row());
    // A page without width has no aspect ratio: its tile stays square. The
    // height is capped at Qt's largest widget size.
    if (estimate && estimate->first > 0) {
      const double h = double(thumbnail_width_) * estimate->second / estimate->first;
      if (std::isfinite(h) && h >= 0) th = int(std::min(h, double(QWIDGETSIZE_MAX)));
    }
  }
  return QSize(thumbnail_width_ + 2 * gap_ + 2 * margin_, th + 3 * gap_ + 2 * margin_ + metrics_->lineSpacing());
}

void PdfImportItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const QRect& r = option.rect;
  const int width = r.right() - r.left() + 1;
  const int height = r.bottom() - r.top() + 1;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);

  const QRect frame(r.left() + margin_, r.top() + margin_, width - 2 * margin_, height - 2 * margin_);
  painter->setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter->setBrush(option.state & QStyle::State_Selected ? option.palette.highlight() : QBrush(Qt::NoBrush));
  painter->drawRoundedRect(frame, corner_radius_, corner_radius_);

  if (const auto* model = qobject_cast<const PdfImportModel*>(index.model())) {
    const QPixmap thumbnail = model->get_thumbnail(index.row());
    if (!thumbnail.isNull()) {
      const QRect area(r.left() + margin_ + gap_, r.top() + margin_ + gap_, width - 2 * margin_ - 2 * gap_,
                       height - 3 * gap_ - 2 * margin_ - metrics_->lineSpacing());
      painter->drawPixmap(area, thumbnail);
    }
  }

  const QString label = QString("page %1").arg(index.row() + 1);
  const float left = float(width - metrics_->horizontalAdvance(label)) * 0.5f + float(r.left());
  painter->setFont(label_font_);
  painter->setPen(Qt::black);
  painter->drawText(QPoint(int(left), r.bottom() - margin_ - gap_ - metrics_->descent()), label);
  painter->restore();
}
