#pragma once
// The modal dialog of the general preferences: a tree of sections beside a
// stack of their pages, OK and Cancel below. The page shown is the current
// row's, whether a click or a key made it current. Leaving a page applies it; OK
// applies the page on display and saves the settings store. Cancel rolls
// nothing back: pages that were left stay applied. GUI thread only.
//
// The rest of this folder: the section tree PrefTopicsTreeModel;
// PreferencesPageTable maps a section id to its page maker, and a section
// without one shows the empty page and applies nothing. The language list
// shared with the setup wizard: fill_language_combobox (the languages with a
// catalogue, sorted, the best match selected), language_flag_icon,
// set_language_from_combobox, and use_qt_translations for Qt's own texts. The
// pages: styling defaults, dragging slowdown, company logo (WidgetCompanyLogo
// with its preview, importing the logo file on apply), the image library (the
// root, set at once unless the library is in use; the deletion delay snapped
// to the nearest item; purging now),
// snapping (strength snapped to the nearest item, the distance step as typed,
// saved at once), reference object sizes (a working copy, rows added, removed
// and moved, a side taken when it is a complete length), company users
// (built-in users shown but not editable, top-level folder users as a comma
// list whose empty item is an error, access rights on moves), the Bluetooth
// tool (scan, identify, choose, correct the model, test; a failed scan is
// shown), and the export defaults: image export options, ZIP switches, the PDF
// report options with the table choice over every stored template, and CSV
// separators from SeparatorChoice lists with header and footer rows, written
// only when changed. Every page but snapping and reference sizes shows a failed
// save.

#include <cstdint>
#include <map>

#include <QDialog>

class PrefTopicsTreeModel;
class PreferencesPage;
class QDialogButtonBox;
class QStackedWidget;
class QTreeView;

class QtDialogPreferences : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog with every page of the section table and shows the measures section.
  explicit QtDialogPreferences(QWidget* parent);
  ~QtDialogPreferences() override;

  // Makes the section's row current and shows its page; an id the tree
  // does not hold (or 0) changes nothing.
  void show_section(int32_t id);
  // Applies the page on display and shows the page of id (the empty page
  // for a heading or a section without a page); the section already shown
  // changes nothing.
  void switch_to_page(int32_t id);
  // Closes the dialog; when accepted, applies the page on display and saves the settings store.
  void done(int result) override;

  // The section on display (0: none).
  int32_t section_on_display() const { return section_; }
  // The page on display; null for the empty page.
  PreferencesPage* page_on_display() const { return page_; }
  // The page made for section id; null when it has none.
  QWidget* page_of(int32_t id) const;

  QTreeView* tree_view() const { return tree_; }
  QStackedWidget* stack() const { return stack_; }
  QDialogButtonBox* button_box() const { return buttons_; }
  PrefTopicsTreeModel* topics_model() const { return model_; }

 protected:
  // Enter on the tree shows the row's section; it does not also press OK.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build_form();
  void fill_topics();

  int32_t section_ = 0;
  PreferencesPage* page_ = nullptr;  // not owned: the pages are children of the stack
  std::map<int32_t, QWidget*> pages_;
  QWidget* empty_page_ = nullptr;
  PrefTopicsTreeModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};
