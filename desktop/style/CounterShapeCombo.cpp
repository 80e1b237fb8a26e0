#include "desktop/style/CounterShapeCombo.h"

#include "base/i18n/TranslationPool.h"

void fill_counter_shape_combo(ComboBoxEnumMapping<GCounter::Shape>& mapping) {
  struct Item {
    GCounter::Shape shape;
    const char* text_id;
  };
  // Pentagon and star follow square, and dot comes last.
  static const Item kItems[] = {
      {GCounter::kCircle, "editor:styling:counter:shape:circle"},
      {GCounter::kSquare, "editor:styling:counter:shape:square"},
      {GCounter::kPentagon, "editor:styling:counter:shape:pentagon"},
      {GCounter::kStar5, "editor:styling:counter:shape:star5"},
      {GCounter::kTriangleUp, "editor:styling:counter:shape:triangle-up"},
      {GCounter::kTriangleDown, "editor:styling:counter:shape:triangle-down"},
      {GCounter::kDot, "editor:styling:counter:shape:dot"},
  };
  for (const Item& item : kItems) mapping.add_item(item.shape, translate(item.text_id));
}
