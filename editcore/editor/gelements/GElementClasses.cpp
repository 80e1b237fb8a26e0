/*
 * Connects this folder's element classes to the shared tables for creating elements by name,
 * starting tools and default elements.
 */
#include "editcore/editor/gelements/GElementClasses.h"

#include <memory>
#include <mutex>

#include "base/core/CoreConfig.h"
#include "editcore/document/ElementClassTable.h"
#include "editcore/editor/ToolStarterMakers.h"
#include "editcore/editor/gelements/GImplicitRef.h"
#include "editcore/editor/gelements/GMeasurementPoint.h"
#include "editcore/editor/gelements/Interaction_NewMeasurementPoint.h"
#include "editcore/element/ElementPrototypes.h"

void GElementClasses::register_all() {
  static std::once_flag once;
  // Concurrent callers wait until the first has finished, so the entries exist when any call
  // returns. Later calls leave makers alone that were replaced since.
  std::call_once(once, [] {
    ElementClassTable::register_class("implicit-ref", [] { return std::make_shared<GImplicitRef>(); });
    ElementClassTable::register_class("measurement-point", [] { return std::make_shared<GMeasurementPoint>(); });
    ToolStarterMakers::set_maker(ToolType_MeasurementPoint, [](const ToolStarterMakers::Arguments&) {
      return std::make_shared<Interaction_NewMeasurementPoint>();
    });
  });
}

void GElementClasses::add_default_prototypes(ElementPrototypes& prototypes) {
  // Only the measurement point gets a default here, a new element on each call; the implicit
  // reference gets none.
  prototypes.set("measurement-point", std::make_shared<GMeasurementPoint>());
}
