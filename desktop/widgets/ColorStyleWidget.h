#pragma once
// A pad and a label in a row: pressing the pad opens the colour popup below
// it with the extra entries of the extras mask, and the label names the
// extra entry last chosen. GUI thread only.

#include <cstdint>

#include <QPointer>
#include <QWidget>

#include "desktop/widgets/ColorSelectionPopup.h"
#include "editcore/style/ElementColor.h"

class ColorPad;
class QLabel;

class ColorStyleWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ColorStyleWidget(QWidget* parent = nullptr);

  // Shows color on the pad; the label stays.
  void set_color(const ElementColor& color);
  // The label for extra entry id (0 or an unknown id: empty); id 1 also
  // shows the empty frame on the pad.
  void show_extra(uint32_t id);

  // Extra entries the popup offers (ColorSelectionPopup::kExtra... bits).
  uint32_t extras = 0;

  ColorPad* pad() const { return pad_; }
  QLabel* label() const { return label_; }
  // The open popup; null when none.
  ColorSelectionPopup* popup() const { return popup_; }

 signals:
  void onColorSelected(ElementColor color);
  void onExtraSelected(uint32_t extra);

 private:
  void open_popup();

  ColorPad* pad_ = nullptr;
  QLabel* label_ = nullptr;
  QPointer<ColorSelectionPopup> popup_;
};
