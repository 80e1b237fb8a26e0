#pragma once
// The open-source components the program links, with the licence notice
// each one asks to be shown; the notices are resources of this folder.

#include <string>
#include <vector>

enum OpenSourceComponent : int {
  OpenSourceComponent_libjpeg_turbo = 1,
  OpenSourceComponent_libpng = 2,
  OpenSourceComponent_zlib = 3,
  OpenSourceComponent_freetype = 4,
  OpenSourceComponent_libharu = 5,
  OpenSourceComponent_clipper = 6,
  OpenSourceComponent_libzip = 7,
  OpenSourceComponent_pugixml = 9,
  OpenSourceComponent_libxlsxwriter = 10,
  OpenSourceComponent_nlohmann_json = 11,
  OpenSourceComponent_harfbuzz = 13,
  OpenSourceComponent_fribidi = 15,
  OpenSourceComponent_libexif = 16,
  OpenSourceComponent_fmt = 17,
  OpenSourceComponent_openssl = 18,
  OpenSourceComponent_curl = 19,
  OpenSourceComponent_qt = 30,
  OpenSourceComponent_qt_networkauth = 36,
  OpenSourceComponent_qtkeychain = 33,
  OpenSourceComponent_ffmpeg = 34,
  OpenSourceComponent_poppler = 35,
};

// Groups of components, as bits.
enum OpenSourceComponentGroup : int {
  OpenSourceComponentGroup_core = 1,     // the libraries below the widget layer
  OpenSourceComponentGroup_desktop = 4,  // the widget layer's libraries
};

// The components of the groups in groups, group after group.
std::vector<OpenSourceComponent> open_source_components(int groups);
// The heading of a component; "UNKNOWN" for any other value.
std::string open_source_component_name(OpenSourceComponent component);
// The licence notice of a component (UTF-8); "UNKNOWN" for any other value.
std::string open_source_component_notice(OpenSourceComponent component);
