#pragma once
// Draws an SVG file at a logical size, sharp on the widget's screen.

#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

// The SVG at path drawn over a transparent pixmap of size logical pixels
// times widget's device pixel ratio (rounded, halves up), carrying that ratio.
QPixmap render_svg_pixmap(const QWidget* widget, const QSize& size, const QString& path);
