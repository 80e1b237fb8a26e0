#pragma once
// The preferences page of the editor section: how much slower a point moves
// than the pointer while it is dragged with Alt held, as a whole percentage.
// GUI thread only.

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"

class QLabel;
class QSlider;
class QToolButton;

class PreferencesPage_EditorUI : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Shows the stored slowdown factor.
  explicit PreferencesPage_EditorUI(QWidget* parent);

  // Stores the slider's percentage as the factor and writes the editor-UI
  // group; a failed write is shown.
  void apply() override;
  // The value label shows percent followed by a percent sign.
  void show_slowdown_percent(int percent);

  QSlider* slowdown_slider() const { return slider_; }
  QLabel* value_label() const { return value_; }
  QToolButton* info_button() const { return info_; }

 private:
  void show_info();

  QSlider* slider_;
  QLabel* value_;
  QToolButton* info_;
};
