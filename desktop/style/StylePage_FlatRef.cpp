#include "desktop/style/StylePage_FlatRef.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_Color_FlatRef_Main.h"
#include "desktop/style/StyleWidget_Color_FlatRef_Secondary.h"
#include "editcore/elements/flatref/GFlatRef.h"

namespace {

QString flatref_page_text(const char* id) { return QString::fromStdString(translate(id)); }

const char* const kDisplayLabelItems[] = {
    "editor:styling:flatref:display-labels:none", "editor:styling:flatref:display-labels:only-total-length",
    "editor:styling:flatref:display-labels:all-labels", "editor:styling:flatref:display-labels:every-second-label"};
const char* const kLabelPositionItems[] = {
    "editor:styling:flatref:label-position:above", "editor:styling:flatref:label-position:below",
    "editor:styling:flatref:label-position:alternating-last-above",
    "editor:styling:flatref:label-position:alternating-last-below"};
constexpr int kStoredValues = 4;  // item index = stored value, 0 to 3

// The item of a stored value; the first one for a value outside the list.
int item_of(int value) { return value >= 0 && value < kStoredValues ? value : 0; }

QComboBox* make_list(QWidget* parent, const char* const (&items)[kStoredValues]) {
  auto* box = new QComboBox(parent);
  for (const char* id : items) box->addItem(flatref_page_text(id));
  return box;
}

}  // namespace

StylePage_FlatRef::StylePage_FlatRef(QWidget* parent, const std::shared_ptr<GFlatRef>& reference)
    : QWidget(parent), reference_(reference) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(flatref_page_text("editor:styling:flatref:subdivisions"), this), 0, 0);
  subdivisions_ = new QSpinBox(this);
  subdivisions_->setRange(1, 10);
  grid->addWidget(subdivisions_, 0, 1);
  grid->addWidget(new QLabel(flatref_page_text("editor:styling:flatref:display-labels"), this), 1, 0);
  display_labels_ = make_list(this, kDisplayLabelItems);
  display_labels_->setMinimumWidth(150);
  grid->addWidget(display_labels_, 1, 1);
  grid->addWidget(new QLabel(flatref_page_text("editor:styling:flatref:label-position"), this), 2, 0);
  label_position_ = make_list(this, kLabelPositionItems);
  grid->addWidget(label_position_, 2, 1);
  show_border_ = new QCheckBox(flatref_page_text("editor:styling:flatref:show-border"), this);
  grid->addWidget(show_border_, 3, 0, 1, 2);
  grid->addWidget(new QLabel(flatref_page_text("editor:styling:flatref:main-color"), this), 4, 0);
  main_color_ = new StyleWidget_Color(this);
  grid->addWidget(main_color_, 4, 1);
  grid->addWidget(new QLabel(flatref_page_text("editor:styling:flatref:secondary-color"), this), 5, 0);
  secondary_color_ = new StyleWidget_Color(this);
  grid->addWidget(secondary_color_, 5, 1);
  if (!reference_) return;

  // Loaded before they are connected: building the page is no edit. A
  // count the box cannot show is shown cut and held to its range.
  const double count = reference_->get_num_subdivisions();
  subdivisions_->setValue(std::isfinite(count) ? static_cast<int>(std::trunc(std::fmax(1.0, std::fmin(10.0, count))))
                                               : subdivisions_->minimum());
  display_labels_->setCurrentIndex(item_of(static_cast<int>(reference_->get_label_mode())));
  label_position_->setCurrentIndex(item_of(static_cast<int>(reference_->get_label_placement())));
  const ElementColor& border = reference_->get_border_color();
  // An indexed colour is opaque; only a set direct colour can be transparent.
  show_border_->setChecked(!reference_->has_border_color() || border.is_indexed() || border.get_alpha() != 0);
  main_color_->attach_to_element(reference_, std::make_unique<StyleWidget_Color_FlatRef_Main>(reference_));
  secondary_color_->attach_to_element(reference_,
                                      std::make_unique<StyleWidget_Color_FlatRef_Secondary>(reference_));

  connect(subdivisions_, qOverload<int>(&QSpinBox::valueChanged), this,
          [this](int n) { reference_->set_subdiv_fixed_number(n); });
  connect(display_labels_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (index >= 0 && index < kStoredValues) reference_->set_subdiv_labelmode(static_cast<FlatRefLabelMode>(index));
  });
  connect(label_position_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (index >= 0 && index < kStoredValues)
      reference_->set_subdiv_label_placement(static_cast<FlatRefLabelPlacement>(index));
  });
  connect(show_border_, &QCheckBox::toggled, this, [this](bool checked) {
    // Shown again means automatic, not the colour it had before.
    if (checked)
      reference_->set_auto_border_color();
    else
      reference_->set_border_color(StyleWidget_Color::transparent());
  });
}

StylePage_FlatRef::~StylePage_FlatRef() = default;
