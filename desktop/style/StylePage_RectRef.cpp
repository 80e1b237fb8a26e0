#include "desktop/style/StylePage_RectRef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/labels/Label.h"

namespace {

QString rectref_page_text(const char* id) { return QString::fromStdString(translate(id)); }

bool label_shown(const GRectRef& reference, int index) {
  const std::shared_ptr<Label> label = reference.get_label(index);
  return label && !label->is_hidden();
}

}  // namespace

StylePage_RectRef::StylePage_RectRef(QWidget* parent, const std::shared_ptr<GRectRef>& reference)
    : QWidget(parent), reference_(reference) {
  auto* grid = new QGridLayout(this);
  show_area_ = new QCheckBox(rectref_page_text("editor:styling:rect-ref:show-area"), this);
  grid->addWidget(show_area_, 0, 0, 1, 2);
  show_side_lengths_ = new QCheckBox(rectref_page_text("editor:styling:rect-ref:show-side-lengths"), this);
  grid->addWidget(show_side_lengths_, 1, 0, 1, 2);
  grid->addWidget(new QLabel(rectref_page_text("editor:styling:rect-ref:text-position"), this), 2, 0);
  text_position_ = new QComboBox(this);
  text_position_->setMinimumWidth(150);
  text_position_->addItem(rectref_page_text("editor:styling:rect-ref:text-position:above-line"));
  text_position_->addItem(rectref_page_text("editor:styling:rect-ref:text-position:within-line"));
  grid->addWidget(text_position_, 2, 1);
  grid->addWidget(new QLabel(rectref_page_text("editor:styling:line-width"), this), 4, 0);
  line_width_ = new StyleWidget_LineWidth(this);
  line_width_->setMinimum(1);
  line_width_->setValue(100);
  grid->addWidget(line_width_, 4, 1);
  grid->addWidget(new QLabel(rectref_page_text("editor:styling:font-size"), this), 5, 0);
  font_size_ = new StyleWidget_FontMagnification(this);
  font_size_->setValue(100);
  grid->addWidget(font_size_, 5, 1);
  always_show_grid_ = new QCheckBox(rectref_page_text("editor:styling:rect-ref:always-show-grid"), this);
  grid->addWidget(always_show_grid_, 6, 0, 1, 2);
  grid->addWidget(new QLabel(rectref_page_text("editor:styling:rect-ref:grid-subdivions:both"), this), 7, 0);
  auto* boxes = new QHBoxLayout();
  h_subdivisions_ = new QSpinBox(this);
  v_subdivisions_ = new QSpinBox(this);
  for (QSpinBox* box : {h_subdivisions_, v_subdivisions_}) box->setRange(0, 100);
  auto* times = new QLabel(QStringLiteral(" x "), this);
  times->setAlignment(Qt::AlignCenter);
  boxes->addWidget(h_subdivisions_);
  boxes->addWidget(times);
  boxes->addWidget(v_subdivisions_);
  grid->addLayout(boxes, 7, 1);

  line_width_->attach_to_element(reference_);
  font_size_->attach_to_element(reference_);
  // Loaded before they are connected: building the page is no edit.
  if (reference_) {
    show_side_lengths_->setChecked(label_shown(*reference_, 0));
    show_area_->setChecked(label_shown(*reference_, 2));
    always_show_grid_->setChecked(reference_->get_grid_visibility() == GRectRef::grid_always);
    h_subdivisions_->setValue(reference_->get_h_subdivisions());
    v_subdivisions_->setValue(reference_->get_v_subdivisions());
    text_position_->setCurrentIndex(reference_->get_labels_within_line() ? 1 : 0);
  }
  connect(show_side_lengths_, &QCheckBox::toggled, this, [this](bool checked) {
    if (reference_) reference_->set_edge_labels(checked);
    update_enabled_state();
  });
  connect(show_area_, &QCheckBox::toggled, this, [this](bool checked) {
    if (reference_) reference_->set_show_area(checked);
    update_enabled_state();
  });
  connect(always_show_grid_, &QCheckBox::toggled, this, [this](bool checked) {
    // The page never writes "never": unchecked means shown while active.
    if (reference_) reference_->set_grid_visibility(checked ? GRectRef::grid_always : GRectRef::grid_if_active);
  });
  connect(h_subdivisions_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
    if (reference_) reference_->set_h_subdivisions(n);
  });
  connect(v_subdivisions_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
    if (reference_) reference_->set_v_subdivisions(n);
  });
  connect(text_position_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (reference_ && (index == 0 || index == 1)) reference_->set_label_placement(index);
  });
  update_enabled_state();
}

StylePage_RectRef::~StylePage_RectRef() = default;

void StylePage_RectRef::update_enabled_state() {
  font_size_->setEnabled(show_side_lengths_->isChecked() || show_area_->isChecked());
}
