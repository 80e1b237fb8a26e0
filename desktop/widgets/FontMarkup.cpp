#include "desktop/widgets/FontMarkup.h"

QString to_font_markup(const std::string& text) {
  return QStringLiteral("<font>") + QString::fromStdString(text) + QStringLiteral("</font>");
}
