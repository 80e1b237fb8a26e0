#pragma once
// A concrete element for tests: points, labels, a colour with its own undo
// step, a line width and (when asked) a font. It writes and reads all of it,
// so that undo through the test host restores it.

#include <memory>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/support/TestLabel.h"

class TestElement : public GElement {
 public:
  TestElement() = default;

  int get_category() const override { return 1; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t flags) override {
    ++draws;
    draw_flags.push_back(flags);
  }
  std::shared_ptr<GElement> new_instance() const override;
  // class_name: a test element stands for the class of that name (it still writes "class" "test").
  std::string get_class_name() const override { return class_name; }
  void setEditCore(ElementHost* host) override;

  // The base's settings; flag bit 1 also copies the points of a TestElement.
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  // Moves every point.
  void apply_transform(const AffineTransform& transform) override;
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  int get_num_points() const override { return static_cast<int>(points.size()); }
  void on_reference_changed(int32_t id) override { reference_changes.push_back(id); }

  // Labels whose type holds every bit of mask; hidden ones only when asked.
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const override;
  void update_label_layout() override { ++layouts; }

  ElementColor get_color() const override { return color; }
  // Undo step "test:color" (merge 1).
  void set_color(const ElementColor& c) override;
  bool has_line_width() const override { return with_line_width; }
  double get_line_width() const override { return line_width; }
  void set_line_width(double w) override { line_width = w; }
  double get_line_width_magnification() const override { return line_width_magnification; }
  void set_line_width_magnification(double m) override { line_width_magnification = m; }
  double get_outline_width() const override { return outline_width; }
  void set_outline_width(double w) override { outline_width = w; }
  bool has_font() const override { return with_font; }
  double get_font_base_size() const override { return font_base_size; }
  double get_font_magnification() const override { return font_magnification; }
  bool set_font_base_size(double s) override;
  bool set_font_magnification(double m) override;

  // The files named in "files" (detail images), as the bundle's own.
  std::vector<AuxiliaryFile> get_auxiliary_files() const override;

  // The common keys plus "class" "test", "points", "color", "line-width",
  // "labels" and, when there are any, "files".
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

  // Appends a label of that type and returns it.
  std::shared_ptr<TestLabel> add_label(LabelType type, bool hidden = false);

  std::string class_name;
  std::vector<GPoint> points;
  std::vector<std::shared_ptr<TestLabel>> labels;
  ElementColor color;
  bool with_line_width = true;
  double line_width = 1;
  double line_width_magnification = 1;
  double outline_width = 0.5;
  bool with_font = false;
  double font_base_size = 12;
  double font_magnification = 1;
  int draws = 0;
  std::vector<uint64_t> draw_flags;  // of every draw, in order
  int layouts = 0;
  std::vector<int32_t> reference_changes;
  std::vector<std::string> files;  // names inside the bundle folder
};

// Registers TestElement as class "test" and TestReference as
// "test-reference" in the element class table (idempotent).
void register_test_element_classes();
