#pragma once
// The style dock: the style page of the active element of an editor, and
// the button that stores the element's style as the default of its drawing
// tool. It owns the page only; the document and element are shown, not kept
// beyond what the main window reports. GUI thread only.
//
// Every element class but the implicit reference has its own page: the
// measure's StylePage_Measure (caps by the side they are drawn on, pattern,
// widths, length and text position), the perspective line's and rectangle
// reference's pages with their grids, the flat reference's page with
// subdivisions, border and two colour rows, the measurement point's page
// whose marker may fix the label's place, and the pages of the angle, area,
// ellipse, dimension string, free-hand element, text box, counter, results
// list and rounded polyline; the rectangle's and circle's pages build on
// StylePage_LabelsAndFill. "Set as default" writes into prototypes.cfg.
// LabelDock shows the active label's StylePage_Label_Text (font size, text
// colour, background, "Apply to ..." and "Set as default"). Both docks follow
// only the document they show. The shared controls:
// StyleWidget_PercentageSpinner with the line width and font spinners, grey
// while the parts disagree; the colour row StyleWidget_Color over a binding;
// EnumComboBox and its element-bound form; fill_counter_shape_combo. Every
// control writes through the element's setters and follows its change notices.
// DialogNewCounter and DialogRenameCounter make and name counter groups.

#include <memory>

#include <QWidget>

class EditCore;
class GElement;
class QGridLayout;
class QPushButton;

class StyleDock : public QWidget {
 public:
  explicit StyleDock(QWidget* parent);

  // Shows the page of element of core. An empty element from another
  // document changes nothing; from the shown one it clears the dock.
  void set_element(EditCore* core, std::shared_ptr<GElement> element);
  // The button: element's style into the matching prototype of a copy of the
  // document's prototypes, stored in prototypes.cfg; the document keeps its own.
  void save_style_as_default();

  // The page for element's class, with parent; null for a class without one.
  static QWidget* make_page(QWidget* parent, const std::shared_ptr<GElement>& element);
  // The width in logical pixels that the widest page (of a default element
  // of each tool) wants, the dock's margins included; measured once.
  static int widest_page_width();

  EditCore* get_core() const { return core_; }
  const std::shared_ptr<GElement>& get_element() const { return element_; }
  QWidget* get_page() const { return page_; }
  QPushButton* set_as_default_button() const { return button_; }

 private:
  QGridLayout* layout_ = nullptr;
  QPushButton* button_ = nullptr;
  QWidget* page_ = nullptr;
  EditCore* core_ = nullptr;
  std::shared_ptr<GElement> element_;
};
