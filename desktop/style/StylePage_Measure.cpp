#include "desktop/style/StylePage_Measure.h"

#include <cmath>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/EnumComboBox_LabelDisplayModeForStyleDialog.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "desktop/widgets/LinePatternComboBox.h"
#include "desktop/widgets/PixmapComboBox.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/style/LineCap.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/StandardLinePatterns.h"

namespace {

QString measure_page_text(const char* id) { return QString::fromStdString(translate(id)); }

// The combos' items in order, by their icon's name.
const char* const kCapIcons[] = {"flat", "arrow", "arrow_with_line", "ortho", "square45", "circle"};
constexpr double kArrowLineLength = 6.0;  // the bars across the tip of "arrow with line"

}  // namespace

StylePage_Measure::StylePage_Measure(QWidget* parent, const std::shared_ptr<GMeasure>& measure) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Dimension style"));
  auto* layout = new QVBoxLayout(this);
  auto* caps = new QHBoxLayout();
  left_combo_ = new PixmapComboBox(this);
  left_combo_->setMinimumWidth(50);
  pattern_ = new LinePatternComboBox(this);
  pattern_->setMinimumWidth(80);
  right_combo_ = new PixmapComboBox(this);
  right_combo_->setMinimumWidth(50);
  caps->addWidget(left_combo_);
  caps->addWidget(pattern_, 1);
  caps->addWidget(right_combo_);
  layout->addLayout(caps);
  for (const char* icon : kCapIcons) {
    const std::string base = std::string(":/icons/styling/linecaps/") + icon;
    left_combo_->add_item((base + "_left.svg").c_str());
    right_combo_->add_item((base + "_right.svg").c_str());
  }

  auto* grid = new QGridLayout();
  grid->addWidget(new QLabel(measure_page_text("editor:styling:line-width"), this), 0, 0);
  line_width_ = new StyleWidget_LineWidth(this);
  line_width_->setValue(100);
  grid->addWidget(line_width_, 0, 1);
  grid->addWidget(new QLabel(measure_page_text("editor:styling:line-caps-size"), this), 1, 0);
  cap_size_ = new QSpinBox(this);
  cap_size_->setRange(100, 500);
  cap_size_->setSingleStep(1);
  cap_size_->setValue(100);
  cap_size_->setSuffix(QStringLiteral("%"));
  grid->addWidget(cap_size_, 1, 1);
  show_length_ = new QCheckBox(measure_page_text("editor:styling:measure:show-length"), this);
  grid->addWidget(show_length_, 2, 0);
  grid->addWidget(new QLabel(measure_page_text("editor:styling:label-display-mode"), this), 3, 0);
  text_position_ = new EnumComboBox_LabelDisplayModeForStyleDialog(this);
  grid->addWidget(text_position_, 3, 1);
  layout->addLayout(grid);

  connect(show_length_, &QCheckBox::toggled, this, [this](bool checked) {
    if (measure_) measure_->set_label_hidden(!checked);
    update_text_position_enabled();
  });
  connect(left_combo_, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int index) { on_cap_selected(index, Left); });
  connect(right_combo_, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int index) { on_cap_selected(index, Right); });
  connect(cap_size_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int percent) {
    if (measure_) measure_->set_line_cap_magnification(-1, static_cast<float>(percent / 100.0));
  });
  connect(pattern_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (measure_ && index >= 0) measure_->set_line_pattern(getStandardLinePattern(index));
  });
  set_measure(measure);
}

StylePage_Measure::~StylePage_Measure() = default;

int StylePage_Measure::combo_index_of(const LineCap& cap) {
  switch (cap.get_type()) {
    case LineCap::flat: return 0;
    case LineCap::arrow: {
      const auto* arrow = dynamic_cast<const LineCap_Arrow*>(&cap);
      return arrow && (arrow->ortho_line_left != 0 || arrow->ortho_line_right != 0) ? 2 : 1;
    }
    case LineCap::ortho_bar: return 3;
    case LineCap::square45: return 4;
    case LineCap::filled_circle: return 5;
    default: return 0;
  }
}

std::shared_ptr<LineCap> StylePage_Measure::cap_of_index(int index) {
  switch (index) {
    case 0: return LineCap::create(LineCap::flat);
    case 2: {
      auto arrow = std::make_shared<LineCap_Arrow>();
      arrow->ortho_line_left = kArrowLineLength;
      arrow->ortho_line_right = kArrowLineLength;
      return arrow;
    }
    case 3: return LineCap::create(LineCap::ortho_bar);
    case 4: return LineCap::create(LineCap::square45);
    case 5: return LineCap::create(LineCap::filled_circle);
    default: return LineCap::create(LineCap::arrow);
  }
}

void StylePage_Measure::set_measure(const std::shared_ptr<GMeasure>& measure) {
  measure_ = measure;
  line_width_->attach_to_element(measure_);
  text_position_->set_element(measure_);
  // The left combo stands for the end that is drawn on the left.
  left_cap_ = measure_ && measure_->get_point(1).x > measure_->get_point(0).x ? 0 : 1;
  fill_controls();
}

int StylePage_Measure::cap_combo_index(Side side) const {
  const std::shared_ptr<LineCap> cap = measure_ ? measure_->get_line_cap(cap_of_side(side)) : nullptr;
  return cap ? combo_index_of(*cap) : 0;
}

void StylePage_Measure::fill_controls() {
  {
    const QSignalBlocker block(show_length_);
    show_length_->setChecked(measure_ && !measure_->is_label_hidden());
  }
  update_text_position_enabled();
  for (QWidget* w : {static_cast<QWidget*>(left_combo_), static_cast<QWidget*>(right_combo_),
                     static_cast<QWidget*>(cap_size_)})
    w->setEnabled(measure_ != nullptr);
  if (!measure_) return;
  {
    const QSignalBlocker block_left(left_combo_);
    const QSignalBlocker block_right(right_combo_);
    left_combo_->setCurrentIndex(cap_combo_index(Left));
    right_combo_->setCurrentIndex(cap_combo_index(Right));
  }
  if (left_combo_->currentIndex() == 0 && right_combo_->currentIndex() == 0) cap_size_->setEnabled(false);
  {
    // A stored size beyond the box's range shows clamped and stays stored.
    const QSignalBlocker block(cap_size_);
    cap_size_->setValue(static_cast<int>(std::lround(measure_->get_line_cap_magnification(-1) * 100.0)));
  }
  const int pattern = measure_->get_line_pattern().get_standard_index();
  if (pattern >= 0) {
    const QSignalBlocker block(pattern_);
    pattern_->setCurrentIndex(pattern);
  }
}

void StylePage_Measure::update_text_position_enabled() { text_position_->setEnabled(show_length_->isChecked()); }

void StylePage_Measure::on_cap_selected(int index, Side side) {
  if (!measure_) return;
  measure_->set_line_cap(cap_of_side(side), cap_of_index(index));
  cap_size_->setEnabled(left_combo_->currentIndex() != 0 || right_combo_->currentIndex() != 0);
}
