#pragma once
// A measured value kept both as a number in base units and as the text a
// user typed or the format produced, with its own format. One side is the
// master; the other is derived from it after every change, and the
// listeners are told of every change.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/EventDispatcher.h"
#include "base/core/VNError.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/DimensionValue.h"
#include "editcore/units/DisplayedValue.h"

class JsonParser;

class Dimension {
 public:
  using Listeners = EventDispatcher<void()>;

  // An undefined value of class c, value-master, with a copy of f; the text
  // is formatted from the value by f.
  Dimension(UnitClass c, const DimensionFormat& f);
  // Copies value, text, format and master side; never the listeners.
  Dimension(const Dimension& o);
  Dimension& operator=(const Dimension& o);

  // The value in base units (a copy).
  DimensionValue get_value() const { return value_; }
  // The displayed value (a copy).
  DisplayedValue get_displayed_value() const { return displayed_; }
  // The value and the displayed value in place, for readers that only look.
  const DimensionValue& value() const { return value_; }
  const DisplayedValue& displayed_value() const { return displayed_; }
  // The Dimension's own format.
  const DimensionFormat& format() const { return format_; }
  // The class of the master side.
  UnitClass get_unit_class() const { return unit_class_; }
  // True when the text is derived from the value; false when the value is
  // derived from the text the user gave.
  bool value_is_master() const { return value_is_master_; }

  // Makes v the master and formats the text from it; notifies.
  void set_value(const DimensionValue& v);
  // As set_value, but when the value was the master already, keeps its class
  // and flags and the newly formatted text equals the one shown, the
  // listeners are not told: for listeners that read the displayed value
  // only. True when they were told.
  bool set_value_if_shown_changes(const DimensionValue& v);
  // Makes d the master and converts it into the value; notifies.
  void set_displayed_value(const DisplayedValue& d);
  // Replaces the format; a value-master text is formatted again; notifies.
  void set_format(const DimensionFormat& f);
  // Replaces the format and makes the value the master; notifies.
  void set_format_from_value(const DimensionFormat& f);
  // Sets the unit class alone; notifies.
  void set_unit_class(UnitClass c);

  // {"value-is-master", "value" (value-master only), "displayed-value", "format"}.
  nlohmann::json writeJson() const;
  // Reads the object the parser stands on (version 1 also takes the older
  // keys), derives the slave side and notifies.
  void readJson(JsonParser& parser, CoreVersion version);
  // The JSON object as compact text.
  std::string to_json_string() const;
  // Reads the compact text with the current format version; the parser's
  // error, empty on success.
  VNErrorPtr from_json_string(const std::string& text);

  // The change listeners: functions without arguments, held weakly.
  Listeners& listeners() { return listeners_; }

 private:
  void notify() { listeners_.dispatch(); }

  UnitClass unit_class_;
  DimensionValue value_;
  DisplayedValue displayed_;
  bool value_is_master_ = true;
  DimensionFormat format_;
  // Values that set_value_if_shown_changes knows to show the text shown now;
  // emptied by every other change.
  DisplayedValue::SameTextRange same_text_;
  Listeners listeners_;
};
