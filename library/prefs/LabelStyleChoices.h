#pragma once
// The choices the label style page offers for one label: to which other
// labels "Apply to …" copies its style now, and for which drawing tools
// "Use style as default for …" stores it in the element prototypes
// (prototypes.cfg). Built once per label page; the dialogs show the texts and
// hand back the chosen row.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNResult.h"
#include "editcore/units/LabelType.h"

class GElement;
class Label;

class LabelStyleChoices {
 public:
  // Apply-to codes.
  static constexpr int32_t kApplyToSameType = 0;
  static constexpr int32_t kApplyToElement = 1;
  static constexpr int32_t kApplyToImage = 2;
  // Save-as-default codes.
  static constexpr int32_t kDefaultThisTool = 1;
  static constexpr int32_t kDefaultElement = 2;
  static constexpr int32_t kDefaultSameType = 3;
  static constexpr int32_t kDefaultAllTools = 4;
  // Settings of copy_settings_from that make up a label's style.
  static constexpr uint32_t kLabelStyleMask = 0x470;

  // The choices for label within its element and document. A label whose
  // element is gone or has no document offers none.
  explicit LabelStyleChoices(const std::shared_ptr<Label>& label);

  // The translated texts of the apply-to choices, in list order.
  std::vector<std::string> apply_to_texts() const;
  // The translated texts of the save-as-default choices, in list order.
  std::vector<std::string> default_texts() const;
  // Carries out the apply-to choice at row; nothing for a row outside the list.
  void apply(int row) const;
  // Carries out the save-as-default choice at row in a copy of the
  // document's prototypes and stores it as the section of prototypes.cfg;
  // the error of the store. The document's own prototypes stay as they were.
  // A row outside the list stores nothing; VNError_InternalError without
  // element or document.
  VNResult<void> save_as_default(int row) const;

  // The codes behind the texts.
  const std::vector<int32_t>& get_default_choices() const { return default_choices_; }
  const std::vector<int32_t>& get_apply_to_choices() const { return apply_to_choices_; }

 private:
  std::vector<int32_t> default_choices_;
  std::vector<int32_t> apply_to_choices_;
  std::shared_ptr<GElement> element_;
  std::shared_ptr<Label> label_;
};

// The translated text of the choice "the labels of this type": the first of
// rectangle side, edge, radius, length and angle whose bits type holds;
// "undef" for none.
std::string label_type_choice_text(LabelType type);
