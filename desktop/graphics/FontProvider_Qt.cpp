#include "desktop/graphics/FontProvider_Qt.h"

#include <QFile>

#include <algorithm>

#include "editcore/graphics/text/FontFaces.h"
#include "editcore/graphics/text/FontSink.h"

// Outside any namespace, as Qt's resource registration needs.
static void init_font_resources() { Q_INIT_RESOURCE(vindral_fonts); }

namespace {

// The whole resource; as many zero bytes as it claimed when reading fails.
FontBytes read_resource(const std::string& path) {
  QFile file(QString::fromStdString(path));
  const qint64 size = file.size();
  FontBytes bytes(static_cast<size_t>(size > 0 ? size : 0), 0);
  if (!bytes.empty() && file.open(QIODevice::ReadOnly))
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return bytes;
}

}  // namespace

std::vector<FontProvider_Qt::Resource> FontProvider_Qt::editor_fonts() {
  // Debian ships Noto Sans CJK as a collection; its Simplified Chinese face
  // gives Han text the shapes meant here.
  return {{":/fonts/FreeSans.ttf", ""},
          {":/fonts/NotoSansArabic-Regular.ttf", ""},
          {":/fonts/NotoSansCJK-Regular.ttc", "Noto Sans CJK SC"},
          {":/fonts/NotoSansThai-Regular.ttf", ""}};
}

std::vector<std::string> FontProvider_Qt::pdf_fonts() {
  return {":/fonts/Roboto-Regular.ttf", ":/fonts/Roboto-Bold.ttf", ":/fonts/FreeSans.ttf"};
}

FontProvider_Qt::FontProvider_Qt(std::vector<Resource> resources) : resources_(std::move(resources)) {
  init_font_resources();
}

const std::vector<FontProvider_Qt::Loaded>& FontProvider_Qt::loaded() {
  std::call_once(once_, [this] {
    for (const Resource& r : resources_) {
      Loaded l;
      auto bytes = std::make_shared<FontBytes>(read_resource(r.path));
      if (!r.family.empty()) l.face_index = std::max(find_face_by_family(*bytes, r.family), 0);
      l.bytes = std::move(bytes);
      loaded_.push_back(std::move(l));
    }
  });
  return loaded_;
}

void FontProvider_Qt::provide_fonts(FontSink& context) {
  for (const Loaded& l : loaded()) (void)context.add_font(l.bytes, l.face_index);
}
