#pragma once
// The default element of each drawing tool, by prototype key, and the number
// format of the implicit reference's scale bar. Each element kind lists the
// prototypes of its tools in its ElementKind (the keys of
// enum_names::element_class_list); new elements of a tool copy their
// settings from the prototype of their class and preset. A copy shares the
// prototype elements with its source, so a change through the copy is a
// change of the source.

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editcore/document/ElementPrototypesJson.h"
#include "editcore/element/LabelDisplayMode.h"
#include "editcore/style/ElementColor.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/LabelType.h"

class GElement;
class Label;

class ElementPrototypes : public ElementPrototypesJson {
 public:
  // Number of prototype slots.
  static constexpr int kSlotCount = 16;
  // Settings a tool's new element copies from its prototype (never the geometry bit 1).
  static constexpr uint32_t kNewElementMask = 0x6fe;
  // Settings a prototype takes from an element stored as the default.
  static constexpr uint32_t kDefaultMask = 0x4fe;
  // The "version" of the written text.
  static constexpr int32_t kSectionVersion = 3;

  // Fills every slot whose kind exists with a new default element of it.
  void create_defaults();
  // A copy with prototype elements of its own, equal in what the section
  // stores (their style) and in the scale bar's format: a change through it
  // leaves this object's prototypes alone.
  ElementPrototypes detached_copy() const;
  // The prototype of that key ("measure_line"), or empty.
  std::shared_ptr<GElement> get(const std::string& key) const;
  // Makes element the prototype of key (replacing an earlier one); nothing for
  // a key outside the table.
  void set(const std::string& key, std::shared_ptr<GElement> element);
  // Every prototype once, in the order of the key table.
  const std::vector<std::shared_ptr<GElement>>& all() const { return all_; }
  // The prototype of element's exact class and preset, or empty.
  std::shared_ptr<GElement> prototype_of(const GElement& element) const;
  // Gives a tool's new element the settings of its prototype; nothing without one.
  void copy_to_new_element(const std::shared_ptr<GElement>& element) const;

  // Gives every prototype with a line that line width (display millimetres).
  void set_line_width_of_all(double width);
  // Gives every prototype with a font that font base size.
  void set_font_size_of_all(double size);
  // Gives every prototype that colour.
  void set_color_of_all(const ElementColor& color);
  // Sets the boolean label style name ("label:show-unit") on every prototype.
  void set_bool_style_of_all(const std::string& name, bool value);
  // Sets the label background mode of every prototype.
  void set_label_display_mode_of_all(LabelDisplayModeForStyleDialog mode);
  // Gives format to every dimension label (hidden ones too) within mask of
  // the prototypes of filter's class and preset (every prototype when filter
  // is empty), then keeps it as the prototypes' own format.
  void set_dimension_format(const std::shared_ptr<GElement>& filter, LabelType mask, const DimensionFormat& format);
  // Stores element's style (kDefaultMask) into the one prototype that matches
  // it; nothing for an empty pointer or a class without a prototype.
  void set_default_from_element(const std::shared_ptr<GElement>& element);
  // Copies source's settings (flags) into the labels within mask of the
  // prototypes matching filter (every prototype when filter is empty).
  void apply_label_settings(const std::shared_ptr<GElement>& filter, LabelType mask,
                            const std::shared_ptr<Label>& source, bool include_hidden, uint32_t flags,
                            const std::set<std::string>& exclusions);

  // ElementPrototypesJson
  // Reads the keys of the table that the object holds, in table order; the
  // first problem met, the other keys still read.
  VNResult<void> readJsonString(const std::string& text) override;
  // Compact JSON: the style of every filled slot under its key and "version".
  std::string writeJsonString() const override;

  // The format the implicit reference's scale bar shows its length in.
  DimensionFormat scale_bar_format;

 private:
  // Whether prototype matches filter: the same dynamic class and preset.
  static bool matches(const GElement& prototype, const GElement& filter);
  // Rebuilds all_ from the slots in key-table order.
  void collect();

  std::array<std::shared_ptr<GElement>, kSlotCount> slots_;
  std::vector<std::shared_ptr<GElement>> all_;
};
