#include "desktop/style/StyleDock.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QGridLayout>
#include <QPushButton>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/style/StylePage_Angle.h"
#include "desktop/style/StylePage_Area.h"
#include "desktop/style/StylePage_Circle.h"
#include "desktop/style/StylePage_Counter.h"
#include "desktop/style/StylePage_DimString.h"
#include "desktop/style/StylePage_Ellipse.h"
#include "desktop/style/StylePage_FlatRef.h"
#include "desktop/style/StylePage_Freehand.h"
#include "desktop/style/StylePage_Measure.h"
#include "desktop/style/StylePage_MeasurementPoint.h"
#include "desktop/style/StylePage_PerspectiveLine.h"
#include "desktop/style/StylePage_RectRef.h"
#include "desktop/style/StylePage_Rectangle.h"
#include "desktop/style/StylePage_ResultsList.h"
#include "desktop/style/StylePage_RoundedPolyline.h"
#include "desktop/style/StylePage_TextBox.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/elements/textbox/GText.h"
#include "library/prefs/ElementPrototypesSection.h"

namespace {

using PageFactory = std::function<QWidget*(QWidget*, const std::shared_ptr<GElement>&)>;

struct PageRow {
  std::function<bool(const GElement&)> is_class;
  PageFactory make;  // empty while the class's page has not been built
};

template <typename G>
bool is_a(const GElement& e) {
  return dynamic_cast<const G*>(&e) != nullptr;
}

// The page of Page for an element of class G.
template <typename Page, typename G>
QWidget* page_for(QWidget* parent, const std::shared_ptr<GElement>& element) {
  return new Page(parent, std::dynamic_pointer_cast<G>(element));
}

// Tested in this order; the implicit reference and other classes have no page.
const std::vector<PageRow>& page_rows() {
  static const std::vector<PageRow> rows = {
      {is_a<GMeasure>, page_for<StylePage_Measure, GMeasure>},
      {is_a<GPerspectiveLine>, page_for<StylePage_PerspectiveLine, GPerspectiveLine>},
      {is_a<GFreehand>, page_for<StylePage_Freehand, GFreehand>},
      {is_a<GText>, page_for<StylePage_TextBox, GText>},
      {is_a<GEllipse>, page_for<StylePage_Ellipse, GEllipse>},
      {is_a<GAngle>, page_for<StylePage_Angle, GAngle>},
      {is_a<GArea>, page_for<StylePage_Area, GArea>},
      {is_a<GRectangle>, page_for<StylePage_Rectangle, GRectangle>},
      {is_a<GCircle>, page_for<StylePage_Circle, GCircle>},
      {is_a<GRectRef>, page_for<StylePage_RectRef, GRectRef>},
      {is_a<GFlatRef>, page_for<StylePage_FlatRef, GFlatRef>},
      {is_a<GDimString>, page_for<StylePage_DimString, GDimString>},
      {is_a<GMeasurementPoint>, page_for<StylePage_MeasurementPoint, GMeasurementPoint>},
      {is_a<GRoundedPolyline>, page_for<StylePage_RoundedPolyline, GRoundedPolyline>},
      {is_a<GCounter>, page_for<StylePage_Counter, GCounter>},
      {is_a<GResultsList>, page_for<StylePage_ResultsList, GResultsList>},
  };
  return rows;
}

}  // namespace

StyleDock::StyleDock(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  layout_ = new QGridLayout(this);
  button_ = new QPushButton(QString::fromStdString(translate("editor:styling:set-as-default")), this);
  button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  layout_->addWidget(button_, 1, 0);
  // Page and button stay in the top left corner.
  layout_->setRowStretch(2, 1);
  layout_->setColumnStretch(1, 1);
  button_->hide();
  connect(button_, &QPushButton::clicked, this, &StyleDock::save_style_as_default);
}

QWidget* StyleDock::make_page(QWidget* parent, const std::shared_ptr<GElement>& element) {
  if (!element) return nullptr;
  for (const PageRow& row : page_rows())
    if (row.is_class(*element)) return row.make ? row.make(parent, element) : nullptr;
  return nullptr;
}

int StyleDock::widest_page_width() {
  static int widest = 0;
  if (widest > 0) return widest;
  ElementPrototypes prototypes;
  prototypes.create_defaults();
  StyleDock probe(nullptr);
  for (const std::shared_ptr<GElement>& element : prototypes.all()) {
    std::unique_ptr<QWidget> page(make_page(&probe, element));
    if (page) widest = std::max(widest, page->sizeHint().width());
  }
  const QMargins margins = probe.layout_->contentsMargins();
  widest += margins.left() + margins.right();
  return widest;
}

void StyleDock::set_element(EditCore* core, std::shared_ptr<GElement> element) {
  // A deselection reported by another editor leaves the dock as it is.
  if (!element && core != core_) return;
  core_ = element ? core : nullptr;
  element_ = std::move(element);
  if (page_) {
    layout_->removeWidget(page_);
    delete page_;
    page_ = nullptr;
    button_->hide();
  }
  page_ = make_page(this, element_);
  if (!page_) return;
  button_->show();
  layout_->addWidget(page_, 0, 0);
}

void StyleDock::save_style_as_default() {
  if (!core_ || !element_) return;
  // The open document keeps its defaults; images opened later read the stored ones.
  ElementPrototypes prototypes = core_->get_element_prototypes().detached_copy();
  prototypes.set_default_from_element(element_);
  const VNResult<void> saved = save_element_prototypes(ConfigFileRegistry::get_instance(), prototypes);
  if (!saved.ok()) show_error_dialog(saved.get_error(), QString());
}
