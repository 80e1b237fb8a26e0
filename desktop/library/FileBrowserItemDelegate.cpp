#include "desktop/library/FileBrowserItemDelegate.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTextLayout>

#include "base/core/DateTime.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/library/FileBrowserItemLayout.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/LibraryIcons.h"
#include "desktop/library/LibraryThumbnails.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ProjectFolder.h"

namespace {

// The frame and the words of an image's tile that cannot be opened.
constexpr const char* kUnreadableColour = "#b00000";

QFont tile_font(int pixel_size) {
  QFont font(QStringLiteral("Sans Serif"), -1, 50, false);
  font.setPixelSize(pixel_size);
  return font;
}

QPixmap folder_picture() {
  const FileBrowserItemLayout& l = FileBrowserItemLayout::get();
  init_library_icon_resources();
  QImage image(l.thumbnail_width, l.thumbnail_height, QImage::Format_ARGB32);
  image.fill(0);
  QSvgRenderer renderer(QStringLiteral(":/icons/common/folder_outline_filled.svg"));
  QPainter painter(&image);
  renderer.render(&painter, QRectF(0, 0, l.thumbnail_width, l.thumbnail_height));
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace

QRectF fit_image_rect(double width, double height, const QRectF& box) {
  if (width <= 0 || height <= 0) return QRectF();
  const double scale = std::max(box.width() / width, box.height() / height);
  const double w = box.width() / scale, h = box.height() / scale;
  return QRectF((width - w) * 0.5, (height - h) * 0.5, w, h);
}

QRect to_qrect(const QRectF& rect) {
  return QRect(static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y())),
               static_cast<int>(std::lround(rect.width())), static_cast<int>(std::lround(rect.height())));
}

FileBrowserItemDelegate::FileBrowserItemDelegate()
    : title_font(tile_font(FileBrowserItemLayout::get().title_pixel_size)),
      date_font(tile_font(FileBrowserItemLayout::get().date_pixel_size)),
      title_metrics_(std::make_unique<QFontMetrics>(title_font)),
      date_metrics_(std::make_unique<QFontMetrics>(date_font)) {}

FileBrowserItemDelegate::~FileBrowserItemDelegate() = default;

QString FileBrowserItemDelegate::date_text(int day, int month, int year) {
  return QString("%1.%2.%3").arg(day).arg(month).arg(year);
}

int FileBrowserItemDelegate::item_width() {
  const FileBrowserItemLayout& l = FileBrowserItemLayout::get();
  return 2 * l.margin + std::max(l.thumbnail_width, l.minimum_text_width);
}

int FileBrowserItemDelegate::item_height() const {
  const FileBrowserItemLayout& l = FileBrowserItemLayout::get();
  return l.thumbnail_height + l.margin + l.gap_below_picture + title_metrics_->lineSpacing() +
         title_metrics_->height() + l.gap_above_date + date_metrics_->height() + l.margin;
}

QRectF FileBrowserItemDelegate::text_rect(double x, double y, double w, double h) const {
  const FileBrowserItemLayout& l = FileBrowserItemLayout::get();
  const double top = l.margin + l.thumbnail_height + l.gap_below_picture;
  return QRectF(x + l.margin, y + top, w - 2 * l.margin,
                std::min<double>(title_metrics_->height() + title_metrics_->lineSpacing(), h - top));
}

QSize FileBrowserItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(item_width(), item_height());
}

void FileBrowserItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  if (index.column() != 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const FileBrowserItemLayout& l = FileBrowserItemLayout::get();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  const QRect& r = option.rect;
  QPainterPath frame;
  frame.addRoundedRect(QRectF(r.left() + 3, r.top() + 3, (r.right() - 3) - (r.left() + 3) + 1,
                              (r.bottom() - 3) - (r.top() + 3) + 1),
                       8, 8, Qt::AbsoluteSize);
  painter->setPen(QPen(Qt::darkGray, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  if (option.state & QStyle::State_Selected)
    painter->fillPath(frame, option.palette.brush(QPalette::Current, QPalette::Highlight));
  painter->drawPath(frame);

  QPixmap picture;
  DateTime date;
  bool deleted = false;
  const auto* model = qobject_cast<const FileBrowserModel*>(index.model());
  const bool unreadable = model && model->unreadable_row(index);
  if (model && index.row() >= 0 && index.row() < model->rowCount()) {
    const FileBrowserEntry& row = model->entries.entries[static_cast<size_t>(index.row())];
    if (row.parent_link == 0 && row.kind == static_cast<int32_t>(DirectoryKind::Bundle) && row.bundle) {
      deleted = row.bundle->get_deletion_timestamp() != 0;
      picture = library_thumbnail(row.bundle->get_path().to_string(), deleted);
      date = row.bundle->get_creation_timestamp();
    } else if (row.parent_link == 0 && row.kind == static_cast<int32_t>(DirectoryKind::Folder) && row.folder) {
      deleted = row.folder->get_deletion_timestamp() != 0;
      picture = folder_picture();
      date = row.folder->get_creation_timestamp();
    } else if (unreadable) {
      deleted = row.is_deleted();
    }
  }

  const float left = static_cast<float>(r.x()) + static_cast<float>(r.width() - l.thumbnail_width) * 0.5f;
  const QRectF box(left, r.y() + l.margin, l.thumbnail_width, l.thumbnail_height);
  if (!picture.isNull())
    painter->drawPixmap(to_qrect(box), picture, to_qrect(fit_image_rect(picture.width(), picture.height(), box)));
  if (unreadable) paint_unreadable_mark(painter, to_qrect(box));

  const QColor grey("#c0c0c0");
  painter->setFont(title_font);
  painter->setPen(deleted ? grey : QColor("#000000"));
  const QString title = index.data(Qt::DisplayRole).toString();
  QRectF text = text_rect(r.x(), r.y(), r.width(), r.height());
  QTextLayout layout(title, title_font);
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(wrap);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  double y = text.y();
  int rest_from = -1;
  if (line.isValid()) {
    line.setLineWidth(text.width());
    line.setPosition(QPointF(0, 0));
    if (line.textLength() != title.length()) rest_from = line.textStart() + line.textLength();
  }
  layout.endLayout();
  if (line.isValid()) {
    const double x = std::trunc((text.width() - line.naturalTextWidth()) * 0.5) + text.x();
    line.draw(painter, QPointF(x, std::trunc(text.y())));
    y = std::trunc(text.y()) + std::trunc(line.height());
  }
  if (rest_from >= 0) {
    const QString elided =
        title_metrics_->elidedText(title.mid(rest_from), Qt::ElideRight, static_cast<int>(text.width()));
    const double x = std::trunc((text.width() - title_metrics_->boundingRect(elided).width()) * 0.5) + text.x();
    painter->drawText(QRectF(x, y, std::trunc(text.width()), title_metrics_->height()), elided, QTextOption());
  }

  // An unreadable image has no capture date to show.
  if (!unreadable) {
    text.translate(0, l.gap_above_date + 2 * title_metrics_->lineSpacing());
    text.setHeight(date_metrics_->height());
    painter->setFont(date_font);
    painter->setPen(deleted ? grey : QColor("#505050"));
    painter->drawText(to_qrect(text), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                      date_text(date.day, date.month, date.year));
  }
  painter->restore();
}

void FileBrowserItemDelegate::paint_unreadable_mark(QPainter* painter, const QRect& box) const {
  painter->save();
  painter->setPen(QPen(QColor(kUnreadableColour), 1, Qt::DashLine));
  painter->drawRect(box.adjusted(0, 0, -1, -1));
  painter->setFont(title_font);
  painter->drawText(box.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, unreadable_mark_text());
  painter->restore();
}

QString FileBrowserItemDelegate::unreadable_mark_text() {
  return QString::fromStdString(translate("pc:image-library:tile:unreadable"));
}
