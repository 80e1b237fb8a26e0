#include "library/templates/CustomTagFilter.h"

#include "base/enums/EnumNames_Library.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/element/GElement.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/units/LabelType.h"

namespace {

std::size_t labels_of(const GElement& element, LabelType type) { return element.get_labels(type, true).size(); }

}  // namespace

bool tag_filter_matches(CustomTagFilter filter, const std::shared_ptr<GElement>& element) {
  if (!element) return false;
  const RegisteredLabelTypes& types = label_types();
  switch (filter) {
    case CustomTagFilter::any:
      return !std::dynamic_pointer_cast<GText>(element);
    case CustomTagFilter::text:
      return static_cast<bool>(std::dynamic_pointer_cast<GText>(element));
    case CustomTagFilter::length:
      return labels_of(*element, types.length) == 1;
    case CustomTagFilter::area:
      return labels_of(*element, types.area) == 1;
    case CustomTagFilter::rectangle:
      return labels_of(*element, types.rectangle_side) >= 1;
    case CustomTagFilter::angle:
      return labels_of(*element, types.angle) == 1;
    case CustomTagFilter::circle:
      return labels_of(*element, types.radius) == 1;
    case CustomTagFilter::counter:
      return static_cast<bool>(std::dynamic_pointer_cast<GCounter>(element));
  }
  return true;
}

std::string tag_filter_display_name(CustomTagFilter filter) {
  const std::string id = enum_to_string(enum_names::custom_table_filter_element_captions(), filter);
  return id.empty() ? std::string() : translate(id);
}
