#pragma once
// The preferences page of the user interface: the interface language (with
// flags and an automatic entry), the UI scale, PDF thumbnails, opening and
// closing images, the duplicate dialog, the editor's anti-aliasing and
// image resolution, the map provider, the audio recording device and the
// DXF export. The language and the scale need a restart, which apply says.
// GUI thread only.

#include <cstdint>
#include <string>

#include <QString>
#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"
#include "desktop/widgets/ComboBoxEnumMapping.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

class PreferencesPage_UserInterface : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Shows the options the preferences hold.
  explicit PreferencesPage_UserInterface(QWidget* parent);

  // Writes every option into the preferences (in memory) and switches the
  // language at once; shows the scale restart message, else the language one.
  void apply() override;
  // Shows name as the audio device; a null name shows "---".
  void show_audio_device_name(const QString& name);
  // Runs the device dialog; an accepted choice is stored at once and shown.
  void on_choose_audio_device();

  QComboBox* language() const { return language_; }
  QComboBox* scale_factor() const { return scale_; }
  QSlider* pdf_thumbnail_size() const { return thumbnail_; }
  QCheckBox* edit_after_opening() const { return edit_after_opening_; }
  QComboBox* closing_action() const { return closing_; }
  QComboBox* open_image_in() const { return open_in_; }
  QCheckBox* duplicate_options() const { return duplicate_options_; }
  QComboBox* anti_aliasing() const { return anti_aliasing_; }
  QComboBox* max_texture_resolution() const { return max_resolution_; }
  QComboBox* map_provider() const { return map_provider_; }
  QLabel* audio_device_label() const { return audio_device_; }
  QPushButton* audio_device_button() const { return choose_audio_; }
  QCheckBox* dxf_export() const { return dxf_export_; }

 private:
  void build_form();

  QComboBox* language_;
  QComboBox* scale_;
  QSlider* thumbnail_;
  QCheckBox* edit_after_opening_;
  QComboBox* closing_;
  QComboBox* open_in_;
  QCheckBox* duplicate_options_;
  QComboBox* anti_aliasing_;
  QComboBox* max_resolution_;
  QComboBox* map_provider_;
  QLabel* audio_device_;
  QPushButton* choose_audio_;
  QCheckBox* dxf_export_;

  std::string recorded_language_;  // the effective language text when the page was built
  ComboBoxEnumMapping<double> scales_;
  ComboBoxEnumMapping<int32_t> map_providers_;
  ComboBoxEnumMapping<int32_t> closing_actions_;
  ComboBoxEnumMapping<int32_t> open_modes_;
};
