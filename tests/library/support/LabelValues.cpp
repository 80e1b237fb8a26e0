#include "library/support/LabelValues.h"

#include <cmath>

#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

void set_label_value(const std::shared_ptr<GElement>& element, int label, double value) {
  auto dimension = element->get_label_dimension(label)->get_dimension(0);
  DimensionValue v;
  v.unit_class = dimension->get_unit_class();
  v.value = std::isnan(value) ? 0 : value;
  v.undefined = std::isnan(value);
  dimension->set_value(v);
}
