#include "desktop/support/TextBoxDocument.h"

#include "editcore/editor/EditCore.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/support/FakeAnnotationBundle.h"

std::shared_ptr<GText> place_text_box(EditCore& core, const std::shared_ptr<FakeAnnotationBundle>& bundle) {
  core.set_data_bundle(bundle);
  auto box = std::make_shared<GText>();
  core.add_element(box);
  box->set_point(GText::kPointCenter, GPoint(100, 100));
  return box;
}
