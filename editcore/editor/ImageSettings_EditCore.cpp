// What image settings change in the editing core: its own settings, its
// elements and its prototypes. Here, beside the document it works on.

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"

void ImageSettings::apply_to_prototypes(EditCore& editcore) const {
  editcore.set_image_settings(*this);
  const std::vector<std::shared_ptr<GElement>> elements = editcore.get_elements();
  for (const auto& element : elements) apply_to_element(element);
  editcore.get_element_prototypes().set_line_width_of_all(line_base_width);
  editcore.get_element_prototypes().set_font_size_of_all(font_base_size);
}
