#pragma once
// The image-to-real scale of a background image typed as two sides, image
// and real, separated by a colon: plain numbers or lengths on both sides.
// The fields turn red while the entry is no valid ratio; only valid values
// are reported. GUI thread only.

#include <QMetaType>
#include <QWidget>

#include "editcore/units/ScaleRatio.h"
#include "editcore/units/ScaleRatioInput.h"

class QLabel;
class QLineEdit;

class ScaleEntryWidget : public QWidget {
  Q_OBJECT

 public:
  // Shows 1 : 1.
  explicit ScaleEntryWidget(QWidget* parent);

  // Replaces the value, shows both sides and updates the validity.
  void set_scale(const ScaleRatio& scale);
  // The value as typed so far (possibly invalid).
  const ScaleRatio& get_scale() const { return input_.ratio(); }
  // The validity last reported.
  bool is_valid() const { return valid_; }

  QLineEdit* image_field() const { return image_; }
  QLineEdit* real_field() const { return real_; }

 signals:
  // The entry became valid (true) or invalid (false).
  void valid_changed(bool valid);
  // The user's edit gave a valid value.
  void value_changed(ScaleRatio scale);

 private:
  void on_edited(bool real, const QString& text);
  void update_validity();

  QLineEdit* image_;
  QLineEdit* real_;
  ScaleRatioInput input_;
  bool valid_ = false;
};

// value_changed carries the ratio by value, also to queued receivers.
Q_DECLARE_METATYPE(ScaleRatio)
