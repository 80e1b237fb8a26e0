#include "desktop/prefs/PreferencesPage_DrawingTools.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ElementPrototypesSection.h"

const std::vector<float> freehand_end_delay_seconds{0.0f, 0.5f, 1.0f, 2.5f};

namespace {

QString drawing_tools_text(const char* id) { return QString::fromStdString(translate(id)); }

// The preferences hold a JSON-backed group of this type.
JsonPrefs_DrawingTools& drawing_tools_group() {
  return static_cast<JsonPrefs_DrawingTools&>(AppPreferences_Qt::get_instance().drawing_tools_prefs());
}

QString marker_length_text(double length) { return QString::fromStdString(format_decimal(length, 1, 1)); }

QListWidgetItem* make_preset_item(const QString& text) {
  auto* item = new QListWidgetItem(text);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

void show_failed_drawing_tools_save(const VNResult<void>& saved) {
  if (!saved.ok()) show_error_dialog(saved.get_error(), QString());
}

}  // namespace

PreferencesPage_DrawingTools::PreferencesPage_DrawingTools(QWidget* parent) : QWidget(parent) {
  setObjectName("PreferencesPage_DrawingTools");
  resize(527, 463);
  auto* outer = new QVBoxLayout(this);

  auto* freehand = new QGroupBox(drawing_tools_text("prefs:editor:drawing-tools:freehand:group-title"), this);
  auto* freehand_form = new QFormLayout(freehand);
  delay_ = new QComboBox(freehand);
  delay_->setObjectName("comboBox_freehandDelay");
  for (const char* id : {"prefs:editor:drawing-tools:freehand:end-freehand-drawing-delay:off",
                         "prefs:editor:drawing-tools:freehand:end-freehand-drawing-delay:short",
                         "prefs:editor:drawing-tools:freehand:end-freehand-drawing-delay:normal",
                         "prefs:editor:drawing-tools:freehand:end-freehand-drawing-delay:long"})
    delay_->addItem(drawing_tools_text(id));
  freehand_form->addRow(drawing_tools_text("prefs:editor:drawing-tools:freehand:end-freehand-drawing-delay"), delay_);
  outer->addWidget(freehand);

  auto* chain = new QGroupBox(drawing_tools_text("prefs:editor:drawing-tools:dimstring:group-title"), this);
  auto* chain_form = new QFormLayout(chain);
  auto slider_row = [&](const char* id, const char* name, QSlider*& slider, QLabel*& value) {
    auto* row = new QHBoxLayout();
    slider = new QSlider(Qt::Horizontal, chain);
    slider->setObjectName(QString("horizontalSlider_") + name);
    slider->setRange(0, 250);
    value = new QLabel(chain);
    value->setObjectName(QString("label_") + name + "Value");
    row->addWidget(slider);
    row->addWidget(value);
    chain_form->addRow(drawing_tools_text(id), row);
  };
  slider_row("prefs:editor:drawing-tools:dimstring:markerline-length-long", "long", long_slider_, long_value_);
  slider_row("prefs:editor:drawing-tools:dimstring:markerline-length-short", "short", short_slider_, short_value_);
  outer->addWidget(chain);

  auto* text_note = new QGroupBox(drawing_tools_text("prefs:editor:drawing-tools:textbox:group-title"), this);
  auto* grid = new QGridLayout(text_note);
  grid->addWidget(new QLabel(drawing_tools_text("prefs:editor:drawing-tools:textbox:preset-texts:title"), text_note),
                  0, 0);
  presets_ = new QListWidget(text_note);
  presets_->setObjectName("listWidget_presetTexts");
  grid->addWidget(presets_, 1, 0, 4, 1);
  auto button = [&](const char* name, const char* id) {
    auto* b = new QPushButton(drawing_tools_text(id), text_note);
    b->setObjectName(name);
    return b;
  };
  add_ = button("pushButton_add", "ui:list:add-entry");
  remove_ = button("pushButton_remove", "ui:list:remove-entry");
  up_ = button("pushButton_up", "ui:list:move-entry-up");
  down_ = button("pushButton_down", "ui:list:move-entry-down");
  up_->setMinimumWidth(60);
  down_->setMinimumWidth(60);
  auto* moves = new QHBoxLayout();
  moves->addWidget(up_);
  moves->addWidget(down_);
  grid->addWidget(add_, 1, 1);
  grid->addWidget(remove_, 2, 1);
  grid->addLayout(moves, 3, 1);
  grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);
  outer->addWidget(text_note);

  connect(add_, &QPushButton::clicked, this, [this] { add_preset_text(); });
  connect(remove_, &QPushButton::clicked, this, [this] { remove_preset_text(); });
  connect(up_, &QPushButton::clicked, this, [this] { move_preset_text_up(); });
  connect(down_, &QPushButton::clicked, this, [this] { move_preset_text_down(); });
  connect(presets_, &QListWidget::currentRowChanged, this, [this] { update_preset_buttons(); });
  connect(long_slider_, &QSlider::valueChanged, this, [this](int v) { slider_moved(true, v); });
  connect(short_slider_, &QSlider::valueChanged, this, [this](int v) { slider_moved(false, v); });

  prototypes_.create_defaults();
  // Without a chain prototype there are no lengths to edit, and writing the
  // copy back would gain nothing.
  prototypes_loaded_ = load_element_prototypes(ConfigFileRegistry::get_instance(), prototypes_).ok() &&
                       chain_prototype() != nullptr;
  long_slider_->setEnabled(prototypes_loaded_);
  short_slider_->setEnabled(prototypes_loaded_);
  load_values();
}

PreferencesPage_DrawingTools::~PreferencesPage_DrawingTools() = default;

std::shared_ptr<GDimString> PreferencesPage_DrawingTools::chain_prototype() const {
  return std::dynamic_pointer_cast<GDimString>(prototypes_.get("chain"));
}

void PreferencesPage_DrawingTools::load_values() {
  const JsonPrefs_DrawingTools& group = drawing_tools_group();
  delay_->setCurrentIndex(find_nearest_value(freehand_end_delay_seconds, 0, group.freehand_release_delay_secs, -1.0f));
  presets_->clear();
  for (const std::string& text : group.preset_texts) presets_->addItem(make_preset_item(QString::fromStdString(text)));
  update_preset_buttons();

  const std::shared_ptr<GDimString> chain = chain_prototype();
  if (!chain) return;
  const float long_length = static_cast<float>(chain->get_initial_marker_length_long());
  const float short_length = static_cast<float>(chain->get_initial_marker_length_short());
  // Cut toward zero in single precision, as the slider step divides back.
  long_slider_->setValue(static_cast<int>(long_length * 10.0f));
  short_slider_->setValue(static_cast<int>(short_length * 10.0f));
  // The labels show what the copy now holds: a length beyond the slider's
  // range was clamped by its step.
  long_value_->setText(marker_length_text(static_cast<float>(chain->get_initial_marker_length_long())));
  short_value_->setText(marker_length_text(static_cast<float>(chain->get_initial_marker_length_short())));
}

void PreferencesPage_DrawingTools::slider_moved(bool is_long, int value) {
  const double length = static_cast<double>(static_cast<float>(value) / 10.0f);
  if (const std::shared_ptr<GDimString> chain = chain_prototype()) {
    if (is_long)
      chain->set_initial_marker_length_long(length);
    else
      chain->set_initial_marker_length_short(length);
  }
  (is_long ? long_value_ : short_value_)->setText(marker_length_text(length));
}

void PreferencesPage_DrawingTools::update_preset_buttons() {
  const int row = presets_->currentRow();
  const int count = presets_->count();
  remove_->setEnabled(row != -1);
  up_->setEnabled(row > 0);
  down_->setEnabled(row != -1 && row < count - 1);
}

void PreferencesPage_DrawingTools::add_preset_text() {
  presets_->addItem(make_preset_item("new preset text (double-click to edit)"));
  update_preset_buttons();
}

void PreferencesPage_DrawingTools::remove_preset_text() {
  delete presets_->takeItem(presets_->currentRow());
  update_preset_buttons();
}

void PreferencesPage_DrawingTools::move_preset_text_up() { move_preset_text(-1); }

void PreferencesPage_DrawingTools::move_preset_text_down() { move_preset_text(1); }

void PreferencesPage_DrawingTools::move_preset_text(int step) {
  const int row = presets_->currentRow();
  const int target = row + step;
  if (row < 0 || target < 0 || target >= presets_->count()) return;
  QListWidgetItem* item = presets_->takeItem(row);
  presets_->insertItem(target, item);
  presets_->setCurrentRow(target);
}

void PreferencesPage_DrawingTools::apply() {
  JsonPrefs_DrawingTools& group = drawing_tools_group();
  const int index = delay_->currentIndex();
  if (index >= 0 && index < static_cast<int>(freehand_end_delay_seconds.size()))
    group.freehand_release_delay_secs = freehand_end_delay_seconds[static_cast<size_t>(index)];
  group.preset_texts.clear();
  for (int i = 0; i < presets_->count(); ++i) group.preset_texts.push_back(presets_->item(i)->text().toStdString());
  show_failed_drawing_tools_save(group.save());
  if (prototypes_loaded_)
    show_failed_drawing_tools_save(save_element_prototypes(ConfigFileRegistry::get_instance(), prototypes_));
}
