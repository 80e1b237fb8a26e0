#pragma once
// A text that an element shows beside its geometry. It is an element
// itself, but it never stands alone: its parent creates it, owns it, passes
// its document on to it, places it through the anchor and renders, draws
// and writes it within its own operations.
//
// Text labels have colours, fonts, alignments, a background, layout and
// drawing; dimension labels add templates and a second value.
// GElement_Labels.cpp in this folder is the part of GElement that works on its
// labels: copying label settings, hiding value labels, label styles and display
// modes.

#include <vector>

#include "base/core/EventDispatcher.h"
#include "editcore/element/GElement.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/GVector.h"
#include "editcore/units/LabelType.h"

class Label : public GElement {
 public:
  using LabelListeners = EventDispatcher<void(int)>;

  // Codes of label events.
  static constexpr int kEventFormatCopied = 2;  // number format and unit display copied from another label
  static constexpr int kEventTextChanged = 3;   // the label text changed
  static constexpr int kEventColorsChanged = 4; // text or background colour or their automatic flags
  static constexpr int kEventFontChanged = 6;   // font base size or magnification

  Label();
  ~Label() override;

  // ------------------------------------------------------------ virtual operations
  // Stores the parent element (not owned; it owns the label).
  virtual void set_parent(GElement* parent);
  // Sets the anchor: position and direction in image coordinates. A (0, 0)
  // direction becomes (1, 0). A change asks for a new rendering; an equal
  // anchor changes nothing (a NaN part never equals).
  virtual void set_anchor(const GPoint& position, const GVector& direction);

  // GElement
  // 0: an annotation.
  int get_category() const override;
  // Labels contribute nothing; text labels add their edit-text interaction.
  void collect_interactions(std::vector<InteractionEntry>& entries) override;

  // ------------------------------------------------------------ state
  GElement* get_parent() const { return parent_; }
  // The parent in shared ownership; empty without one, once it is destroyed,
  // or when nothing shares it.
  std::shared_ptr<GElement> lock_parent() const;
  // What the label shows, as a label type bit set.
  LabelType get_label_type() const { return label_type_; }
  void set_label_type(LabelType type) { label_type_ = type; }
  // The point the text is aligned to (image coordinates).
  const GPoint& get_anchor_position() const { return anchor_position_; }
  // The direction of the line the label belongs to; never (0, 0).
  const GVector& get_anchor_direction() const { return anchor_direction_; }
  // The label's own active flag and, with a parent, the parent's too.
  bool is_active_with_parent() const;

  // Listeners of label events, called with the event code in subscription order.
  LabelListeners& label_listeners() { return label_listeners_; }

 protected:
  // Tells every live listener the event code.
  void emit_label_event(int code) { label_listeners_.dispatch(code); }

 private:
  LabelListeners label_listeners_;
  GElement* parent_ = nullptr;
  std::weak_ptr<void> parent_liveness_;  // expires with the parent
  LabelType label_type_ = kLabelTypeAny;
  GPoint anchor_position_{0, 0};
  GVector anchor_direction_{1, 0};
};
