#pragma once
// The editor of an area-sum template below the templates list: its tags with
// name, subtract flag and factor, and the dialog of its one table layout.
// Tags are the template's own objects: names show through at once, new tags
// join the template at once; removals, signs and factors reach it at apply.
// Apply writes a factor back only for rows whose subtract or factor box the
// user changed, so a factor the box cannot show exactly stays as stored.
// GUI thread only.

#include <memory>
#include <set>
#include <vector>

#include "desktop/templates/Partial_PrefsPage_Template.h"

class EntityTemplate_AreaSum;
class EntityTemplate_AreaSum_Tag;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;
class TableSpec_AreaSum;
class TableWidgetHelper;

class Partial_PrefsPage_Template_AreaSum : public Partial_PrefsPage_Template {
  Q_OBJECT

 public:
  // The page's widgets; children of the page.
  struct Form : TagColumn {
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label_tablespec_title = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* pushButton_tablespec_edit = nullptr;
  };

  // The largest factor magnitude the factor boxes take.
  static constexpr double kMaxFactor = 10000.0;

  // Builds the page with an empty table; set_template fills it.
  explicit Partial_PrefsPage_Template_AreaSum(QWidget* parent = nullptr);
  ~Partial_PrefsPage_Template_AreaSum() override;

  // Gives the page its template and appends a row per tag; the edit button
  // is enabled only when the template has a table layout.
  void set_template(const std::shared_ptr<EntityTemplate_AreaSum>& tmpl);
  // Makes the template's tags those of the page, in row order, with the
  // signs and factors of the rows the user changed.
  void apply() override;

  // The widgets, for the page's tests.
  const Form& get_form() const { return *form; }
  // The tags shown, in row order.
  const std::vector<std::shared_ptr<EntityTemplate_AreaSum_Tag>>& get_tags() const { return tags; }

 private:
  void append_tag_row(const std::shared_ptr<EntityTemplate_AreaSum_Tag>& tag);
  void update_tag_buttons();
  // Opens the layout dialog on spec; whether it was accepted.
  bool edit_table_spec(const std::shared_ptr<TableSpec_AreaSum>& spec);
  void on_add_tag();
  void on_remove_tags();
  void on_tag_item_changed(QTableWidgetItem* item);
  void on_edit_table_spec();

  std::unique_ptr<Form> form;
  std::shared_ptr<EntityTemplate_AreaSum> edited;
  TableWidgetHelper* tag_helper = nullptr;
  std::vector<std::shared_ptr<EntityTemplate_AreaSum_Tag>> tags;
  std::set<const EntityTemplate_AreaSum_Tag*> factor_edited;  // tags whose subtract or factor box the user changed
};
