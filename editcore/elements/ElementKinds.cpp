// Every element kind of this layer, each described by its own folder.

#include "editcore/element/ElementKind.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/elements/implicitref/GImplicitRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/elements/resultslist/GResultsList.h"

// The list is built on the first call rather than at program start, so the kind() functions run
// only once it is asked for. The language makes that first call safe from several threads at once,
// and later calls return a reference to the same constant vector.
const std::vector<ElementKind>& element_kinds() {
  // A new element class joins the list only when its kind() is added here. The vector keeps the
  // order written and holds copies of the descriptions.
  static const std::vector<ElementKind> kinds{GFlatRef::kind(), GMeasure::kind(), GImplicitRef::kind(),
                                              GMeasurementPoint::kind(), GRectRef::kind(), GAngle::kind(),
                                              GDimString::kind(), GArea::kind(), GRoundedPolyline::kind(),
                                              GText::kind(), GPerspectiveLine::kind(), GEllipse::kind(),
                                              GCircle::kind(), GRectangle::kind(),
                                              GCounter::kind(), GResultsList::kind(),
                                              GFreehand::kind()};
  return kinds;
}
