#pragma once
// The text of a dimension label, built from a template with placeholders,
// up to two Dimensions and three fixed texts. The text is kept until
// something it depends on changes; the listeners then hear the index of the
// Dimension that changed.
//
// Placeholders: %s0 %s1 %s2 fixed texts (prefix, postfix, free text); %D0 %D1
// a Dimension with its unit; %d0 %d1 its label number; %% a "%". Any other
// "%" sequence, and one cut off by the template's end, inserts nothing.

#include <functional>
#include <memory>
#include <string>

#include "base/core/EventDispatcher.h"

class Dimension;

class TextFormatter {
 public:
  using Listeners = EventDispatcher<void(int)>;

  TextFormatter() = default;
  // The subscriptions point at this formatter: it is neither copied nor moved.
  TextFormatter(const TextFormatter&) = delete;
  TextFormatter& operator=(const TextFormatter&) = delete;

  // The template in use.
  const std::string& get_template() const { return template_; }
  // Replaces the template and makes the text dirty.
  void set_template(const std::string& t);
  // Sets fixed text 0 (prefix), 1 (postfix) or 2 (free text); an equal text changes nothing.
  void set_fixed_text(int index, const std::string& text);
  // Fixed text 0, 1 or 2; "" for other indices.
  const std::string& get_fixed_text(int index) const;
  // The Dimension at index 0 or 1; empty for other indices and before one was set.
  std::shared_ptr<Dimension> get_dimension(int index) const;
  // The same without taking a share of it, for callers that hold the
  // formatter's owner while they use it.
  Dimension* peek_dimension(int index) const { return index >= 0 && index <= 1 ? dimensions_[index].get() : nullptr; }
  // Shows dimension (not empty) at index 0 or 1, listens to it instead of
  // the previous one, and notifies the listeners with the index.
  void setDimension(int index, std::shared_ptr<Dimension> dimension);
  // Marks the text dirty and notifies the listeners with the index.
  void on_dimension_changed(int index);
  // The text, rebuilt only when something changed since the last call.
  std::string format();
  // Whether the next format() rebuilds the text.
  bool is_dirty() const { return dirty_; }

  // Listeners taking the index of the Dimension whose change may alter the text.
  Listeners& listeners() { return listeners_; }

 private:
  void append_dimension(std::string& out, int index, bool with_unit) const;

  std::string template_;
  std::shared_ptr<Dimension> dimensions_[2];
  std::string fixed_texts_[3];
  bool dirty_ = true;
  std::string cached_;
  std::shared_ptr<std::function<void()>> subscriptions_[2];
  Listeners listeners_;
};
