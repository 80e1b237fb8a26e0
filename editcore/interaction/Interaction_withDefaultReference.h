#pragma once
// Second base of the creating interactions whose new element attaches to a
// reference: the EditCore hands them the reference picked for it when the
// tool is armed.

#include <cstdint>

class Interaction_withDefaultReference {
 public:
  virtual ~Interaction_withDefaultReference();
  // Stores the id of the reference the new element attaches to (0: none).
  virtual void set_default_reference(int32_t reference_id);
  // The stored id; 0 until one is set.
  int32_t get_default_reference() const { return default_reference_; }

 protected:
  int32_t default_reference_ = 0;
};
