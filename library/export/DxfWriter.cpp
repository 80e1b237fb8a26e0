#include "library/export/DxfWriter.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "base/core/CrashLog.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "library/storage/DataBundle.h"

namespace {

std::string dxf_real(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

bool all_finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

constexpr double kDxfPi = 3.141592653589793;

void group(std::string& out, int code, const std::string& value) {
  out += std::to_string(code);
  out += '\n';
  out += value;
  out += '\n';
}

void group(std::string& out, int code, const char* value) { group(out, code, std::string(value)); }

void group(std::string& out, int code, double value) { group(out, code, dxf_real(value)); }

void group(std::string& out, int code, int value) { group(out, code, std::to_string(value)); }

}  // namespace


void DxfWriter::begin_handled_entity(const char* name) {
  group(entities, 0, name);
  group(entities, 5, next_handle++);
  group(entities, 8, "0");  // the layer named 0
}

void DxfWriter::grow(double x, double y) {
  if (!has_bbox) {
    bbox = BoundingBox(x, y, 0, 0);
    has_bbox = true;
  } else {
    bbox.add_point(x, y);
  }
}

void DxfWriter::add_lwpolyline(const std::vector<std::pair<double, double>>& points, bool closed) {
  for (const auto& [x, y] : points) {
    if (!all_finite({x, y})) {
      soft_warn(false, "DxfWriter::add_lwpolyline", "a point is not finite; the polyline is left out");
      return;
    }
  }
  group(entities, 0, "LWPOLYLINE");
  // Readers take this entity only with its subclass markers.
  group(entities, 100, "AcDbEntity");
  group(entities, 100, "AcDbPolyline");
  group(entities, 70, closed ? 1 : 0);
  group(entities, 90, static_cast<int>(points.size()));
  for (const auto& [x, y] : points) {
    group(entities, 10, x);
    group(entities, 20, -y);
  }
  for (const auto& [x, y] : points) grow(x, y);
}

void DxfWriter::add_line(const GPoint& a, const GPoint& b) {
  if (!all_finite({a.x, a.y, b.x, b.y})) {
    soft_warn(false, "DxfWriter::add_line", "an end point is not finite; the line is left out");
    return;
  }
  begin_handled_entity("LINE");
  group(entities, 10, a.x);
  group(entities, 20, -a.y);
  group(entities, 30, 0);
  group(entities, 11, b.x);
  group(entities, 21, -b.y);
  group(entities, 31, 0);
  grow(a.x, a.y);
  bbox.add_point(b.x, b.y);
}

void DxfWriter::add_arc(const GPoint& center, double radius, double start_angle, double end_angle) {
  // Degrees of a huge angle, or the box of a huge arc, overflow as well.
  const double start_degrees = 180.0 * start_angle / kDxfPi;
  const double end_degrees = 180.0 * end_angle / kDxfPi;
  const BoundingBox box = BoundingBox::from_arc(center, radius, start_angle, end_angle);
  if (!all_finite({center.x, center.y, radius, start_degrees, end_degrees, box.x, box.y, box.width, box.height})) {
    soft_warn(false, "DxfWriter::add_arc", "a value is not finite; the arc is left out");
    return;
  }
  begin_handled_entity("ARC");
  group(entities, 10, center.x);
  group(entities, 20, -center.y);
  group(entities, 30, 0);
  group(entities, 40, radius);
  group(entities, 50, start_degrees);
  group(entities, 51, end_degrees);
  if (!has_bbox) {
    bbox = box;
    has_bbox = true;
  } else {
    bbox.add_box(box);
  }
}

void DxfWriter::finish() {
  std::string text;
  group(text, 0, "SECTION");
  group(text, 2, "HEADER");
  group(text, 9, "$ACADVER");
  group(text, 1, "AC1015");
  // Boxes of far-apart entities can overflow even when each value is finite.
  const bool extents_finite = all_finite({bbox.x, bbox.y, bbox.x + bbox.width, bbox.y + bbox.height});
  soft_warn(!has_bbox || extents_finite, "DxfWriter::finish", "the extents are not finite; they are left out");
  if (has_bbox && extents_finite) {
    group(text, 9, "$EXTMIN");
    group(text, 10, bbox.x);
    group(text, 20, -(bbox.y + bbox.height));
    group(text, 30, 0);
    group(text, 9, "$EXTMAX");
    group(text, 10, bbox.x + bbox.width);
    group(text, 20, -bbox.y);
    group(text, 30, 0);
  }
  group(text, 9, "$UNITMODE");
  group(text, 70, 0);
  group(text, 9, "$VISRETAIN");
  group(text, 70, 1);
  group(text, 9, "$PLINEGEN");
  group(text, 70, 0);
  group(text, 9, "$PSLTSCALE");
  group(text, 70, 1);
  group(text, 0, "ENDSEC");
  group(text, 0, "SECTION");
  group(text, 2, "ENTITIES");
  text += entities;
  group(text, 0, "ENDSEC");
  group(text, 0, "EOF");
  document.assign(text.begin(), text.end());
}

VNResult<DxfWriter> export_dxf(const std::shared_ptr<DataBundle>& bundle, float tolerance) {
  EditCoreContext context(EditCoreContext::Mode_DxfExport);
  if (auto error = context.open_data_bundle(bundle).get_error()) return error;
  DxfWriter writer;
  const std::vector<std::shared_ptr<GElement>> elements = context.get_editcore()->get_elements();
  for (const auto& element : elements) element->write_dxf(writer, tolerance);
  writer.finish();
  return writer;
}
