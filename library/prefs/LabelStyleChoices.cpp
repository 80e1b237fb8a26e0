/*
 * Works out which style actions make sense for one label and carries out the chosen one. The
 * constructor counts labels and elements once and fills two lists of codes. The text methods walk
 * these lists, and apply() and save_as_default() look the row up in the same lists, so a row means
 * the text shown at that position. Labels added later do not alter the choices. apply() changes
 * the open document, while save_as_default() changes a detached copy of its prototypes and stores
 * that.
 */
#include "library/prefs/LabelStyleChoices.h"

#include <optional>

#include "base/core/VNError_InternalError.h"
#include "base/enums/NameTable.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ElementPrototypesSection.h"

namespace {

// Null for a null element and also when the element's core is not an EditCore, so callers need
// just one check.
EditCore* document_of(const std::shared_ptr<GElement>& element) {
  return element ? dynamic_cast<EditCore*>(element->get_edit_core()) : nullptr;
}

std::size_t visible_labels(const GElement& element, LabelType mask) {
  return element.get_labels(mask, false).size();
}

}  // namespace

LabelStyleChoices::LabelStyleChoices(const std::shared_ptr<Label>& label) : label_(label) {
  if (!label_) return;
  element_ = label_->lock_parent();
  const EditCore* core = document_of(element_);
  // Leaving early keeps both lists empty, so no texts are offered.
  if (!core) return;
  const LabelType type = label_->get_label_type();
  const std::size_t same_type = visible_labels(*element_, type);
  const std::size_t all = visible_labels(*element_, kLabelTypeAny);
  const std::size_t elements = core->get_elements().size();

  // With 2 labels of this type among 5 on the element and 3 elements in the document, all three
  // choices appear. A lone label on the sole element gets none, since there is nothing else to
  // copy to.
  if (same_type > 1) apply_to_choices_.push_back(kApplyToSameType);
  if (same_type < all) apply_to_choices_.push_back(kApplyToElement);
  if (elements > 1) apply_to_choices_.push_back(kApplyToImage);

  // With a single label, "same type" and "whole element" would say the same thing, so one entry
  // for this tool stands in for both.
  if (all == 1) {
    default_choices_ = {kDefaultThisTool, kDefaultAllTools};
    return;
  }
  if (same_type > 1) default_choices_.push_back(kDefaultSameType);
  if (same_type < all) default_choices_.push_back(kDefaultElement);
  default_choices_.push_back(kDefaultAllTools);
}

// Each code the constructor can add needs a branch here; a code without one would be skipped and
// shift the later texts away from their rows.
std::vector<std::string> LabelStyleChoices::apply_to_texts() const {
  std::vector<std::string> texts;
  for (int32_t code : apply_to_choices_) {
    if (code == kApplyToSameType) texts.push_back(label_type_choice_text(label_->get_label_type()));
    else if (code == kApplyToElement) texts.push_back(translate("editor:styling:label:apply-to:whole-element"));
    else if (code == kApplyToImage) texts.push_back(translate("editor:styling:label:apply-to:whole-image"));
  }
  return texts;
}

// The two sets of codes overlap: 1 is the whole element among the apply-to codes but this tool
// here, and 2 is the whole image there but the element here. Codes must not be carried from one
// list to the other.
std::vector<std::string> LabelStyleChoices::default_texts() const {
  std::vector<std::string> texts;
  for (int32_t code : default_choices_) {
    if (code == kDefaultThisTool) texts.push_back(translate("editor:styling:label:save-as-default:this-drawing-tool"));
    else if (code == kDefaultElement) texts.push_back(translate("editor:styling:label:apply-to:whole-element"));
    else if (code == kDefaultSameType) texts.push_back(label_type_choice_text(label_->get_label_type()));
    else if (code == kDefaultAllTools) texts.push_back(translate("editor:styling:label:save-as-default:all-drawing-tools"));
  }
  return texts;
}

void LabelStyleChoices::apply(int row) const {
  EditCore* core = document_of(element_);
  const std::optional<int32_t> code = value_at(apply_to_choices_, row);
  if (!core || !code) return;
  // Hidden labels take the style too, so that showing one later shows it.
  if (*code == kApplyToSameType)
    element_->copy_label_style(label_->get_label_type(), label_, true, kLabelStyleMask, {});
  else if (*code == kApplyToElement)
    element_->copy_label_style(kLabelTypeAny, label_, true, kLabelStyleMask, {});
  else if (*code == kApplyToImage)
    core->apply_label_style_to_elements(label_, true, kLabelStyleMask, {});
  core->issueRendering();
}

VNResult<void> LabelStyleChoices::save_as_default(int row) const {
  EditCore* core = document_of(element_);
  // Tested before the row, so a label without a document gives this error whatever row is passed.
  if (!core)
    return VNErrorPtr(std::make_shared<VNError_InternalError>("label style default without element or document"));
  const std::optional<int32_t> code = value_at(default_choices_, row);
  if (!code) return {};
  // The open document keeps its defaults; images opened later read the stored ones.
  ElementPrototypes prototypes = core->get_element_prototypes().detached_copy();
  // Both codes store the style for all label types of this element; they differ in the text shown
  // and in when they are offered. The last branch passes no element, which widens the change to
  // all tools.
  if (*code == kDefaultThisTool || *code == kDefaultElement)
    prototypes.apply_label_settings(element_, kLabelTypeAny, label_, true, kLabelStyleMask, {});
  else if (*code == kDefaultSameType)
    prototypes.apply_label_settings(element_, label_->get_label_type(), label_, true, kLabelStyleMask, {});
  else if (*code == kDefaultAllTools)
    prototypes.apply_label_settings(nullptr, kLabelTypeAny, label_, true, kLabelStyleMask, {});
  return save_element_prototypes(ConfigFileRegistry::get_instance(), prototypes);
}

std::string label_type_choice_text(LabelType type) {
  const RegisteredLabelTypes& types = label_types();
  const struct {
    LabelType type;
    const char* text;
  } choices[] = {
      {types.rectangle_side, "editor:styling:label:apply-to:both-sides"},
      {types.edge, "editor:styling:label:apply-to:all-edges"},
      {types.radius, "editor:styling:label:apply-to:all-radii"},
      {types.length, "editor:styling:label:apply-to:all-lengths"},
      {types.angle, "editor:styling:label:apply-to:all-angles"},
  };
  // The first match wins and all bits of the entry must be present: a type holding both the edge
  // and the angle bits gives the text for edges. Reordering the table changes such results.
  for (const auto& choice : choices)
    if ((type & choice.type) == choice.type) return translate(choice.text);
  return "undef";
}
