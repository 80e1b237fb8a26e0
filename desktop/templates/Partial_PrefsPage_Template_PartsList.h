#pragma once
// The editor of a parts-list template below the templates list: its tags
// with their type and column title, and its table layouts. Tags and layouts
// are the template's own objects, so names, titles, types and layout options
// show through the template at once; new layouts join it at once, new tags
// and every removal at apply. GUI thread only.

#include <memory>
#include <vector>

#include "desktop/templates/Partial_PrefsPage_Template.h"

class EntityTemplate_PartsList;
class EntityTemplate_PartsList_Tag;
class QHBoxLayout;
class QTableWidget;
class QTableWidgetItem;
class TableSpec_PartsList;
class TableWidgetHelper;

class Partial_PrefsPage_Template_PartsList : public Partial_PrefsPage_Template {
  Q_OBJECT

 public:
  // The page's widgets; children of the page.
  struct Form : TagColumn, TableSpecColumn {
    QHBoxLayout* horizontalLayout = nullptr;
  };

  // Builds the page with empty tables; set_template fills them.
  explicit Partial_PrefsPage_Template_PartsList(QWidget* parent = nullptr);
  ~Partial_PrefsPage_Template_PartsList() override;

  // Gives the page its template and appends a row per tag and per layout.
  void set_template(const std::shared_ptr<EntityTemplate_PartsList>& tmpl);
  // Makes the template's tag and layout lists those of the page, in row order.
  void apply() override;

  // The widgets, for the page's tests.
  const Form& get_form() const { return *form; }
  // The tags shown, in row order.
  const std::vector<std::shared_ptr<EntityTemplate_PartsList_Tag>>& get_tags() const { return tags; }
  // The layouts shown, in row order.
  const std::vector<std::shared_ptr<TableSpec_PartsList>>& get_table_specs() const { return table_specs; }

 private:
  void append_tag_row(const std::shared_ptr<EntityTemplate_PartsList_Tag>& tag);
  void append_table_spec_row(const std::shared_ptr<TableSpec_PartsList>& spec);
  void refresh_table_spec_row(int row);
  void refresh_table_spec_rows();
  void update_tag_buttons();
  void update_table_spec_buttons();
  // Opens the layout dialog on spec; whether it was accepted.
  bool edit_table_spec(const std::shared_ptr<TableSpec_PartsList>& spec);
  void on_add_tag();
  void on_remove_tags();
  void on_tag_item_changed(QTableWidgetItem* item);
  void on_tag_type_changed();
  void on_add_table_spec();
  void on_remove_table_specs();
  void on_edit_table_spec();

  std::unique_ptr<Form> form;
  std::shared_ptr<EntityTemplate_PartsList> edited;
  TableWidgetHelper* tag_helper = nullptr;
  std::vector<std::shared_ptr<EntityTemplate_PartsList_Tag>> tags;
  TableWidgetHelper* table_spec_helper = nullptr;
  std::vector<std::shared_ptr<TableSpec_PartsList>> table_specs;
};
