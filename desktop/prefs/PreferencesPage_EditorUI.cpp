#include "desktop/prefs/PreferencesPage_EditorUI.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

QString editor_ui_text(const char* id) { return QString::fromStdString(translate(id)); }

// The preferences hold a JSON-backed group of this type.
JsonPrefs_EditorUI& editor_ui_group() {
  return static_cast<JsonPrefs_EditorUI&>(AppPreferences_Qt::get_instance().editor_ui_prefs());
}

}  // namespace

PreferencesPage_EditorUI::PreferencesPage_EditorUI(QWidget* parent) : QWidget(parent) {
  setObjectName("PreferencesPage_EditorUI");
  resize(577, 384);
  auto* outer = new QVBoxLayout(this);
  auto* group = new QGroupBox(editor_ui_text("prefs:editor:ui:mouse-behavior"), this);
  auto* row = new QHBoxLayout(group);
  row->addWidget(new QLabel(editor_ui_text("prefs:editor:ui:point-dragging-slowdown"), group));
  slider_ = new QSlider(Qt::Horizontal, group);
  slider_->setObjectName("horizontalSlider_slowdown");
  slider_->setRange(1, 100);
  row->addWidget(slider_);
  value_ = new QLabel(group);
  value_->setObjectName("label_slowdownValue");
  row->addWidget(value_);
  row->addStretch(1);
  info_ = new QToolButton(group);
  info_->setObjectName("toolButton_info");
  info_->setIcon(QIcon(":/icons/common/icon24_info.svg"));
  row->addWidget(info_);
  outer->addWidget(group);
  outer->addStretch(1);

  connect(slider_, &QSlider::valueChanged, this, &PreferencesPage_EditorUI::show_slowdown_percent);
  connect(info_, &QToolButton::clicked, this, [this] { show_info(); });
  const float percent = 100.0f * editor_ui_group().point_dragging_slowdown_factor;
  const int shown = static_cast<int>(static_cast<double>(percent) + 0.5);
  show_slowdown_percent(shown);
  slider_->setValue(shown);
}

void PreferencesPage_EditorUI::show_slowdown_percent(int percent) { value_->setText(QString::number(percent) + "%"); }

void PreferencesPage_EditorUI::show_info() {
  QMessageBox box(QMessageBox::Information, editor_ui_text("prefs:editor:ui:point-dragging-slowdown:info:title"),
                  editor_ui_text("prefs:editor:ui:point-dragging-slowdown:info"), QMessageBox::Ok);
  box.exec();
}

void PreferencesPage_EditorUI::apply() {
  JsonPrefs_EditorUI& group = editor_ui_group();
  group.point_dragging_slowdown_factor = static_cast<float>(slider_->value()) / 100.0f;
  if (VNResult<void> saved = group.save(); !saved.ok()) show_error_dialog(saved.get_error(), QString());
}
