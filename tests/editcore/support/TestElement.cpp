/*
 * Holds plain data that tests set directly and carries it through JSON, so that an element rebuilt
 * by new_instance and readJson matches the one written. Labels share the element's host: add_label
 * passes on the current one and setEditCore updates them all. The colour setter opens an undo step
 * itself, while the font setters just report whether the value changed.
 */
#include "editcore/support/TestElement.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/support/TestReference.h"

std::shared_ptr<GElement> TestElement::new_instance() const { return std::make_shared<TestElement>(); }

void TestElement::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  for (const auto& l : labels) l->setEditCore(host);
}

void TestElement::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                     const std::set<std::string>& keys) {
  GElement::copy_settings_from(other, flags, keys);
  // Another kind of element, or flags without bit 1, leaves the points as they are.
  if (auto source = std::dynamic_pointer_cast<TestElement>(other); source && (flags & 1)) points = source->points;
}

void TestElement::apply_transform(const AffineTransform& transform) {
  for (GPoint& p : points) p = transform.apply(p);
}

void TestElement::set_point(int index, const GPoint& point) {
  if (index < 0) return;
  // Writing past the end fills the gap with default points: with 2 points, index 4 grows the list
  // to 5 and leaves 2 and 3 at their defaults. A negative index is ignored.
  if (static_cast<size_t>(index) >= points.size()) points.resize(static_cast<size_t>(index) + 1);
  points[static_cast<size_t>(index)] = point;
}

GPoint TestElement::get_point(int index) const {
  // An index out of range gives a default point, so a caller cannot tell it from a stored one.
  if (index < 0 || static_cast<size_t>(index) >= points.size()) return GPoint();
  return points[static_cast<size_t>(index)];
}

std::vector<std::shared_ptr<Label>> TestElement::get_labels(LabelType mask, bool include_hidden) const {
  std::vector<std::shared_ptr<Label>> out;
  for (const auto& l : labels) {
    // All bits of mask must be present: type 1 fails mask 3, type 3 passes mask 1, and mask 0
    // accepts every type.
    if ((l->get_label_type() & mask) == mask && (include_hidden || !l->is_hidden())) out.push_back(l);
  }
  return out;
}

void TestElement::set_color(const ElementColor& c) {
  UndoOp step = begin_undo_step("test:color", 1);
  // The comparison needs the old colour, so it comes before the assignment. Setting an equal
  // colour reports no change but still asks for a redraw.
  step.set_changed(c != color);
  color = c;
  needs_redraw();
}

bool TestElement::set_font_base_size(double s) {
  const bool changed = s != font_base_size;
  font_base_size = s;
  return changed;
}

bool TestElement::set_font_magnification(double m) {
  const bool changed = m != font_magnification;
  font_magnification = m;
  return changed;
}

std::shared_ptr<TestLabel> TestElement::add_label(LabelType type, bool hidden) {
  auto l = std::make_shared<TestLabel>(type);
  if (hidden) l->set_hidden(true);
  // The host may still be null here; setEditCore hands it to the labels once the element gets one.
  l->setEditCore(get_edit_core());
  labels.push_back(l);
  return l;
}

nlohmann::json TestElement::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = GElement::writeJson(version_info, flags);
  // Replaces any class the base wrote. The name is fixed, whatever class_name says, and matches
  // the one registered below for this type.
  j["class"] = "test";
  nlohmann::json pts = nlohmann::json::array();
  for (const GPoint& p : points) pts.push_back(GPoint::writeJson(p));
  j["points"] = pts;
  j["color"] = color.writeJson();
  j["line-width"] = line_width;
  nlohmann::json ls = nlohmann::json::array();
  for (const auto& l : labels) ls.push_back(l->writeJson(version_info, flags));
  j["labels"] = ls;
  if (!files.empty()) j["files"] = files;
  return j;
}

bool TestElement::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  // Lists are emptied first, so a missing key means an empty list, whereas a missing colour or
  // line width keeps its current value.
  points.clear();
  if (auto pts = parser.enter_array_optional("points")) {
    const nlohmann::json& list = parser.current_node();
    for (size_t i = 0; i < list.size(); ++i) {
      GPoint p;
      parser.read_raw(list[i], std::to_string(i).c_str(), p);
      // Added whether or not the read succeeded, so later points keep their index; a file name
      // that cannot be read is dropped instead.
      points.push_back(p);
    }
  }
  if (auto c = parser.enter_optional("color")) color.readJson(parser, version);
  parser.read(line_width, "line-width", line_width);
  files.clear();
  if (auto fs = parser.enter_array_optional("files")) {
    const nlohmann::json& list = parser.current_node();
    for (size_t i = 0; i < list.size(); ++i) {
      std::string name;
      if (parser.read_raw(list[i], std::to_string(i).c_str(), name)) files.push_back(name);
    }
  }
  labels.clear();
  if (auto ls = parser.enter_array_optional("labels")) {
    const int n = parser.current_index();
    for (int i = 0; i < n; ++i) {
      auto entry = parser.enter_element(i);
      if (!entry) continue;
      auto l = std::make_shared<TestLabel>();
      l->readJson(parser, version, flags);
      // No host is passed to the labels here, so the caller sets the element's host after reading,
      // as TestElementHost::restore does.
      labels.push_back(l);
    }
  }
  return true;
}

std::vector<AuxiliaryFile> TestElement::get_auxiliary_files() const {
  std::vector<AuxiliaryFile> out;
  // Each file is listed as a JPEG, whatever its extension.
  for (const std::string& name : files) out.push_back(AuxiliaryFile{name, "image/jpeg", 1});
  return out;
}

void register_test_element_classes() {
  ElementClassTable::register_class("test", [] { return std::make_shared<TestElement>(); });
  ElementClassTable::register_class("test-reference", [] { return std::make_shared<TestReference>(); });
}
