#pragma once
// The preferences page of the user's templates: lists them with their kinds,
// adds one through the new-template dialog, renames (in the name column) and
// removes them, and shows below the list the editor of the clicked row's
// template. The page works on clones of the store's templates; its apply
// puts its list into the store and saves "templates.cfg". GUI thread only.
//
// DialogNewTemplate makes a new one. Partial_PrefsPage_Template is the editors'
// base with the shared tags and layouts columns. Custom templates
// (Partial_PrefsPage_Template_Custom) have Dialog_Template_Custom_TableSpec;
// parts lists (tags with type and column title) have
// Dialog_Template_PartsList_TableSpec for numbering, optional and item columns
// and row options; area sums (tags with subtract flag and factor, an unedited
// factor stays as stored) have Dialog_Template_AreaSum_TableSpec with column
// order, content from area_sum_column_choices and headers. The custom and
// area-sum dialogs share Dialog_Template_TableSpec (name, columns with +/- and
// move buttons, row ids). Mixin_EntityTemplateSelection offers an entity's own
// template beside the store's and copies a local one into the preferences.

#include <memory>
#include <vector>

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"

class EntityTemplate;
class Partial_PrefsPage_Template;
class QGroupBox;
class QModelIndex;
class QPushButton;
class QTableWidget;
class TableWidgetHelper;

class PreferencesPage_Templates : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // The page's widgets; children of the page.
  struct Form {
    QGroupBox* groupBox_templates = nullptr;
    QTableWidget* tableWidget_templates = nullptr;
    QPushButton* pushButton_addTemplate = nullptr;
    QPushButton* pushButton_removeTemplate = nullptr;
    QGroupBox* groupBox_configuration = nullptr;
  };

  // Builds the page from clones of the store's templates; no row selected.
  explicit PreferencesPage_Templates(QWidget* parent);
  ~PreferencesPage_Templates() override;

  // Applies the shown editor, replaces the store's list by the page's and
  // saves it; a failed save is shown in an error dialog.
  void apply() override;

  // The widgets, for the tests.
  const Form& get_form() const { return *form; }
  // The working list, entry i for row i.
  const std::vector<std::shared_ptr<EntityTemplate>>& get_templates() const { return templates; }
  // The editor shown; null when none.
  Partial_PrefsPage_Template* get_editor() const { return editor; }

 private:
  void on_add_template();
  void on_remove_template();
  void on_cell_changed(int row, int column);
  void on_table_clicked(const QModelIndex& index);
  void add_template_row(const std::shared_ptr<EntityTemplate>& tmpl);
  void show_selected_template();
  void update_buttons();

  std::unique_ptr<Form> form;
  TableWidgetHelper* helper = nullptr;
  Partial_PrefsPage_Template* editor = nullptr;  // a child of groupBox_configuration
  std::vector<std::shared_ptr<EntityTemplate>> templates;
};
