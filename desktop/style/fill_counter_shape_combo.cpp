#include "desktop/style/fill_counter_shape_combo.h"

#include "base/i18n/TranslationPool.h"
#include "editcore/elements/counter/GCounter.h"

void fill_counter_shape_combo(ComboBoxEnumMapping<int32_t>& mapping) {
  struct ShapeItem {
    int32_t shape;
    const char* text;
  };
  static const ShapeItem kItems[] = {
      {GCounter::kCircle, "editor:styling:counter:shape:circle"},
      {GCounter::kSquare, "editor:styling:counter:shape:square"},
      {GCounter::kPentagon, "editor:styling:counter:shape:pentagon"},
      {GCounter::kStar5, "editor:styling:counter:shape:star5"},
      {GCounter::kTriangleUp, "editor:styling:counter:shape:triangle-up"},
      {GCounter::kTriangleDown, "editor:styling:counter:shape:triangle-down"},
      {GCounter::kDot, "editor:styling:counter:shape:dot"},
  };
  for (const ShapeItem& item : kItems) mapping.add_item(item.shape, translate(item.text));
}
