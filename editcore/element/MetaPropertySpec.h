#pragma once
// The definition of a tag property, as a template gives it for an element:
// the key the value is stored under, its label, the kind of value it takes
// and which values are allowed. Templates build new ones on every query, so
// a caller may keep or change what it gets.

#include <string>
#include <utility>
#include <vector>

class MetaPropertySpec {
 public:
  // One choice of an enumeration: the stored value and the text shown for it.
  using Choice = std::pair<std::string, std::string>;

  virtual ~MetaPropertySpec() = default;
  // The kind of value, as the MetaProperty type code: 1 string, 2 enumeration, 4 integer.
  virtual int get_type() const = 0;
  // Sets the property id elements store the value under.
  virtual void set_id(const std::string& id) { id_ = id; }
  // The property id elements store the value under.
  virtual std::string get_id() const { return id_; }
  // The translated label of the property.
  virtual std::string get_display_name() const { return display_name_; }
  // Whether the value has a lower bound; false in the base.
  virtual bool has_minimum() const { return false; }
  // Whether the value has an upper bound; false in the base.
  virtual bool has_maximum() const { return false; }
  // The lower bound; -1 in the base.
  virtual int get_minimum() const { return -1; }
  // The upper bound; -1 in the base.
  virtual int get_maximum() const { return -1; }
  // A copy of the choices, in their order; empty in the base.
  virtual std::vector<Choice> get_choices() const { return {}; }
  // The text shown for a stored property text; the text itself in the base.
  virtual std::string get_display_text(const std::string& value) const { return value; }

  // Sets the translated label.
  void set_display_name(const std::string& name) { display_name_ = name; }

 private:
  std::string id_;
  std::string display_name_;
};
