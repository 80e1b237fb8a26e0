// Values and styles written into the elements on behalf of the user
// interface and the devices: Bluetooth values, label styles, colours, line
// widths and font sizes, label display modes; and the snap distance.

#include <memory>
#include <set>
#include <string>

#include "base/core/VNError_BluetoothError.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreValueObserver.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/units/Dimension.h"

namespace {

// Settings copied by the style operations.
constexpr uint32_t kCopyElementStyle = 1148;
// Has the low fifteen bits set, so it includes each bit of kCopyElementStyle.
constexpr uint32_t kCopyEverything = 32767;

// Wraps an error code as a failed result, so that each check below can return in one line.
VNResult<void> refuse(int32_t code) { return VNResult<void>(std::make_shared<VNError_BluetoothError>(code)); }

}  // namespace

// Writes a measured value into the active element. The checks all come before the undo step, so a
// refusal changes neither the element nor the history. Their order decides the code reported: a
// locked element given the wrong unit reports WrongDimensionUnit, not ElementIsLocked.
VNResult<void> EditCore::set_bluetooth_value(const std::shared_ptr<Dimension>& value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::shared_ptr<GElement> element = active_element;
  if (!element) return refuse(VNError_BluetoothError::NoActiveElement);
  if (element->get_num_dimensions() == 0) return refuse(VNError_BluetoothError::ElementHasNoDimension);
  const int index = element->get_editable_dimension_index();
  // -99999 is the index that stands for no editable dimension; it must not reach get_dimension.
  if (index == -99999) return refuse(VNError_BluetoothError::DimensionIsReadOnly);
  const std::shared_ptr<Dimension> current = element->get_dimension(index);
  if (!current) return refuse(VNError_BluetoothError::ElementHasNoDimension);
  // A missing value is reported as a wrong unit too, and the test for null must come first because
  // the comparison dereferences value.
  if (!value || current->get_unit_class() != value->get_unit_class())
    return refuse(VNError_BluetoothError::WrongDimensionUnit);
  if (element->is_locked(GElement::kLockValue)) return refuse(VNError_BluetoothError::ElementIsLocked);

  // Opened before the label and the dimension are touched, so both changes belong to one step.
  UndoOp step = undo_history_.begin_step(false, "bluetooth-value", nullptr);
  // A label showing free text shows the value again.
  if (!element->get_labels(kLabelTypeAny, false).empty()) {
    // A label of another kind, or none at this index, casts to null and is left alone.
    if (auto label = std::dynamic_pointer_cast<Label_Dimension>(element->get_label(index)))
      label->set_text_mode(false);
  }
  element->set_dimension(index, value);
  element->on_dimension_value_set();
  element->needs_redraw();
  if (value_observer_) value_observer_->value_written();
  step.close();
  return {};
}

void EditCore::apply_label_style_to_elements(const std::shared_ptr<Label>& source, bool include_hidden, uint32_t mask,
                                             const std::set<std::string>& excluded) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& e : elements_) e->copy_label_style(kLabelTypeAny, source, include_hidden, mask, excluded);
  needsRedraw(1);
}

void EditCore::copy_active_style_to_all() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!active_element) return;
  // A reference of its own keeps the source alive through the loop, which skips it so that it is
  // not copied onto itself.
  const std::shared_ptr<GElement> source = active_element;
  for (const auto& e : elements_)
    if (e != source) e->copy_settings_from(source, kCopyElementStyle, {});
  needsRedraw(1);
}

// The copy is only returned, not added to elements_. The result is null without an active element
// or when new_instance gives nothing.
std::shared_ptr<GElement> EditCore::make_copy_of_active() {
  if (!active_element) return nullptr;
  std::shared_ptr<GElement> copy = active_element->new_instance();
  if (copy) copy->copy_settings_from(active_element, kCopyEverything, {});
  return copy;
}

void EditCore::set_active_color(const ElementColor& color) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!active_element) return;
  active_element->set_color(color);
  active_element->notify_changed();
}

void EditCore::set_all_line_widths(float width) {
  for (const auto& e : elements_) e->set_line_width(double(width));
}

void EditCore::set_all_font_sizes(float size) {
  for (const auto& e : elements_) e->set_font_base_size(double(size));
}

void EditCore::set_all_label_display_modes(LabelDisplayModeForStyleDialog mode) {
  for (const auto& e : elements_) e->set_label_display_mode(mode);
}

// Elements without labels have no say. Modes A, none, A give A; A, B give mixed, and a later A
// differs from mixed and so leaves it mixed.
LabelDisplayModeForStyleDialog EditCore::get_common_label_display_mode() const {
  LabelDisplayModeForStyleDialog result = kLabelDisplayModeNoLabels;
  for (const auto& e : elements_) {
    const LabelDisplayModeForStyleDialog mode = e->get_label_display_mode();
    if (mode == kLabelDisplayModeNoLabels) continue;
    // The no-labels value doubles as "nothing found yet", which is why such elements must be
    // skipped before this test.
    if (result == kLabelDisplayModeNoLabels) result = mode;
    else if (mode != result) result = kLabelDisplayModeMixed;
  }
  return result;
}

void EditCore::audio_playback_stopped(const std::string& filename) {
  for (const auto& e : elements_) e->on_audio_playback_stopped(std::string(filename));
}

void EditCore::clear_elements() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Let go first, so that the active element is never one that the list no longer holds.
  active_element.reset();
  // Elements kept elsewhere never reach this document again.
  for (const auto& e : elements_) e->setEditCore(nullptr);
  elements_.clear();
}

// Ask this before using get_snap_distance, which returns the preference even when it is marked
// undefined.
bool is_snap_distance_defined() { return !EditCorePreferences::round_length_step().undefined; }

DimensionValue get_snap_distance() { return EditCorePreferences::round_length_step(); }
