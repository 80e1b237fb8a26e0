// Bytes -> JSON read as the common keys of a small element (versions 1 and
// 11, all flags and the prototype flags), as a rectangle reference, an
// implicit reference, an angle,
// an area, a perspective line, an ellipse and a measured rectangle (both
// versions, all flags), as a
// rounded polyline (versions 6 and 11, geometry with style and style alone),
// as a text box (versions 1, 10 and 11, all flags and the style flag alone),
// as a colour, as a palette,
// as a meta property, as a circle (versions 1 and 11, all flags), as a
// counter (versions 1 and 11, all flags), as a results list (versions 4
// and 11, all flags) and as a free-hand element (version 11, geometry with
// style and style alone); each
// is written back and read again, and the
// second write must equal the first. The elements read back are rendered
// once, drawn and written into a DXF sink that keeps nothing; the rounded
// polyline's sink aborts on a value that is no finite number. Every element
// also writes its DXF through the drawing writer, whose finished document
// never holds "nan" or "inf".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/element/GElement.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/elements/implicitref/GImplicitRef.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/style/ColorPalette.h"
#include "editcore/style/ElementColor.h"
#include "fuzz/support/DroppingUploader.h"
#include "library/export/DxfWriter.h"
#include "fuzz/support/FiniteDxfSink.h"
#include "fuzz/support/KeepingGraphics.h"
#include "fuzz/support/NullDxfSink.h"

namespace {

class SmallElement : public GElement {
 public:
  int get_category() const override { return 0; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
};

void check(bool ok) {
  if (!ok) std::abort();
}

std::string dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

void element_round(const nlohmann::json& doc, int32_t version, uint32_t flags) {
  SmallElement e;
  JsonParser parser(doc, "[root]");
  e.readJson(parser, version, flags);
  FileVersionInfo info;
  const nlohmann::json first = e.writeJson(info, flags);
  SmallElement again;
  JsonParser reparse(first, "[root]");
  again.readJson(reparse, current_file_format_version(), flags);
  FileVersionInfo info2;
  check(dump(again.writeJson(info2, flags)) == dump(first));
}

template <typename E, typename Sink = NullDxfSink>
void kind_round(const nlohmann::json& doc, int32_t version, uint32_t flags) {
  auto e = std::make_shared<E>();
  JsonParser parser(doc, "[root]");
  e->readJson(parser, version, flags);
  FileVersionInfo info;
  const nlohmann::json first = e->writeJson(info, flags);
  auto again = std::make_shared<E>();
  JsonParser reparse(first, "[root]");
  again->readJson(reparse, current_file_format_version(), flags);
  FileVersionInfo info2;
  check(dump(again->writeJson(info2, flags)) == dump(first));
  KeepingGraphics graphics;
  auto data = again->create_render_data();
  again->renderGraphics(graphics, data, false);
  again->take_render_results(data);
  again->draw(graphics, 0);
  again->draw(graphics, ~0ull);
  (void)again->get_bounding_box();
  Sink sink;
  again->write_dxf(sink, 0.1);
  DxfWriter drawing;
  again->write_dxf(drawing, 0.1);
  drawing.finish();
  const std::string text(drawing.document.begin(), drawing.document.end());
  check(text.find("nan") == std::string::npos && text.find("inf") == std::string::npos);
}

void color_round(const nlohmann::json& doc) {
  ElementColor c;
  JsonParser parser(doc, "[root]");
  c.readJson(parser, 11);
  (void)c.to_rgba(true, 6, true);
  (void)c.mix(ElementColor::from_index(3), 0.5f);
  const nlohmann::json first = c.writeJson();
  ElementColor again = ElementColor::from_index(1);
  JsonParser reparse(first, "[root]");
  again.readJson(reparse, 11);
  check(again == c);
}

void palette_round(const std::string& text) {
  ColorPalette p;
  p.set_from_json_string(text);
  const std::string first = p.to_json_string();
  ColorPalette again;
  again.set_from_json_string(first);
  check(again.to_json_string() == first);
}

void property_round(const nlohmann::json& doc) {
  MetaProperty p;
  JsonParser parser(doc, "[root]");
  p.readJson(parser);
  FileVersionInfo info;
  const nlohmann::json first = p.writeJson(info);
  MetaProperty again;
  JsonParser reparse(first, "[root]");
  again.readJson(reparse);
  FileVersionInfo info2;
  check(dump(again.writeJson(info2)) == dump(first));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  set_crash_log_uploader(&uploader);
  const std::string text(reinterpret_cast<const char*>(data), size);
  palette_round(text);
  VNResult<nlohmann::json> parsed = JsonParser::parse_json_text(text);
  if (!parsed.get_error() && parsed.has_value()) {
    const nlohmann::json& doc = parsed.value();
    for (int32_t version : {1, 11})
      for (uint32_t flags : {~0u, 2u}) element_round(doc, version, flags);
    for (int32_t version : {1, 11}) {
      kind_round<GRectRef>(doc, version, ~0u);
      kind_round<GImplicitRef>(doc, version, ~0u);
      kind_round<GAngle>(doc, version, ~0u);
      kind_round<GArea>(doc, version, ~0u);
      kind_round<GPerspectiveLine>(doc, version, ~0u);
      kind_round<GEllipse>(doc, version, ~0u);
      kind_round<GCircle>(doc, version, ~0u);
      kind_round<GRectangle>(doc, version, ~0u);
      kind_round<GCounter>(doc, version, ~0u);
    }
    for (int32_t version : {4, 11}) kind_round<GResultsList>(doc, version, ~0u);
    for (int32_t version : {6, 11})
      for (uint32_t flags : {3u, 2u}) kind_round<GRoundedPolyline, FiniteDxfSink>(doc, version, flags);
    for (int32_t version : {1, 10, 11})
      for (uint32_t flags : {~0u, 2u}) kind_round<GText>(doc, version, flags);
    for (uint32_t flags : {3u, 2u}) kind_round<GFreehand>(doc, 11, flags);
    color_round(doc);
    property_round(doc);
  }
  return 0;
}
