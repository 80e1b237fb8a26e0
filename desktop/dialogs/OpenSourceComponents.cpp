#include "desktop/dialogs/OpenSourceComponents.h"

#include <QFile>

// Outside the anonymous namespace: the macro declares a global function.
static void init_licence_resources_once() { Q_INIT_RESOURCE(licenses); }

namespace {

struct ComponentRow {
  OpenSourceComponent component;
  int group;
  const char* name;
  const char* notice;        // resource below ":/licenses/"
  const char* licence_text;  // a long licence text shared by several notices, or null
};

// In the order the dialog shows them.
const ComponentRow kComponents[] = {
    {OpenSourceComponent_libjpeg_turbo, OpenSourceComponentGroup_core, "libjpeg-turbo", "libjpeg-turbo", nullptr},
    {OpenSourceComponent_libpng, OpenSourceComponentGroup_core, "libpng", "libpng", nullptr},
    {OpenSourceComponent_zlib, OpenSourceComponentGroup_core, "zlib", "zlib", nullptr},
    {OpenSourceComponent_freetype, OpenSourceComponentGroup_core, "libfreetype2", "freetype", nullptr},
    {OpenSourceComponent_libharu, OpenSourceComponentGroup_core, "libharu", "libharu", nullptr},
    {OpenSourceComponent_clipper, OpenSourceComponentGroup_core, "Clipper library", "clipper", nullptr},
    {OpenSourceComponent_nlohmann_json, OpenSourceComponentGroup_core, "nlohmann-json", "nlohmann-json", nullptr},
    {OpenSourceComponent_libzip, OpenSourceComponentGroup_core, "libzip", "libzip", nullptr},
    {OpenSourceComponent_harfbuzz, OpenSourceComponentGroup_core, "HarfBuzz", "harfbuzz", nullptr},
    {OpenSourceComponent_fribidi, OpenSourceComponentGroup_core, "GNU FriBidi", "fribidi", "LGPL-2.1"},
    {OpenSourceComponent_libexif, OpenSourceComponentGroup_core, "libexif", "libexif", "LGPL-2.1"},
    {OpenSourceComponent_fmt, OpenSourceComponentGroup_core, "fmt", "fmt", nullptr},
    {OpenSourceComponent_openssl, OpenSourceComponentGroup_core, "OpenSSL", "openssl", "Apache-2.0"},
    {OpenSourceComponent_ffmpeg, OpenSourceComponentGroup_core, "FFmpeg", "ffmpeg", "LGPL-2.1"},
    {OpenSourceComponent_pugixml, OpenSourceComponentGroup_core, "pugixml", "pugixml", nullptr},
    {OpenSourceComponent_libxlsxwriter, OpenSourceComponentGroup_core, "libxlsxwriter", "libxlsxwriter", nullptr},
    {OpenSourceComponent_curl, OpenSourceComponentGroup_core, "curl", "curl", nullptr},
    {OpenSourceComponent_qt, OpenSourceComponentGroup_desktop, "Qt", "qt", "LGPL-3"},
    {OpenSourceComponent_qt_networkauth, OpenSourceComponentGroup_desktop, "Qt Network Authorization", "qtnetworkauth", "GPL-3"},
    {OpenSourceComponent_qtkeychain, OpenSourceComponentGroup_desktop, "QtKeychain", "qtkeychain", nullptr},
    {OpenSourceComponent_poppler, OpenSourceComponentGroup_desktop, "poppler", "poppler", "GPL-2"},
};

const ComponentRow* find_row(OpenSourceComponent component) {
  for (const ComponentRow& row : kComponents)
    if (row.component == component) return &row;
  return nullptr;
}

std::string resource_text(const char* name) {
  static const bool initialised = (init_licence_resources_once(), true);
  (void)initialised;
  QFile file(QStringLiteral(":/licenses/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return std::string();
  return file.readAll().trimmed().toStdString();
}

}  // namespace

std::vector<OpenSourceComponent> open_source_components(int groups) {
  std::vector<OpenSourceComponent> out;
  for (int group : {OpenSourceComponentGroup_core, OpenSourceComponentGroup_desktop}) {
    if (!(groups & group)) continue;
    for (const ComponentRow& row : kComponents)
      if (row.group == group) out.push_back(row.component);
  }
  return out;
}

std::string open_source_component_name(OpenSourceComponent component) {
  const ComponentRow* row = find_row(component);
  return row ? row->name : "UNKNOWN";
}

std::string open_source_component_notice(OpenSourceComponent component) {
  const ComponentRow* row = find_row(component);
  if (!row) return "UNKNOWN";
  std::string notice = resource_text(row->notice);
  if (row->licence_text) notice += "\n\n" + resource_text(row->licence_text);
  return notice;
}
