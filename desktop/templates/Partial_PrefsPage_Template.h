#pragma once
// The base of the editors the templates page shows below its list for the
// template of the clicked row. An editor holds the page's own template
// object; apply writes the editor's whole state into it and may run any
// number of times. The base also builds the columns and list tables the
// editors share. GUI thread only.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

#include <QHeaderView>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class TableWidgetHelper;

class Partial_PrefsPage_Template : public QWidget {
  Q_OBJECT

 public:
  // The tags column's widgets: title, table and its +/- buttons.
  struct TagColumn {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_tag_title = nullptr;
    QTableWidget* tableWidget_tag = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* pushButton_tag_add = nullptr;
    QPushButton* pushButton_tag_remove = nullptr;
  };

  // The table-layouts column's widgets of an editor with a list of layouts.
  struct TableSpecColumn {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label_tablespec_title = nullptr;
    QTableWidget* tableWidget_tablespec = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* pushButton_tablespec_add = nullptr;
    QPushButton* pushButton_tablespec_remove = nullptr;
    QPushButton* pushButton_tablespec_edit = nullptr;
  };

  // Built without parent; the page puts it into its configuration group.
  explicit Partial_PrefsPage_Template(QWidget* parent = nullptr) : QWidget(parent) {}

  // Writes everything the editor shows into its template.
  virtual void apply() = 0;

 protected:
  // The translated text of id.
  static QString page_text(const char* id);
  // Names, sizes and titles the editor by class_name, as each editor's form does.
  void set_up_page(const char* class_name);
  // Builds the tags column into outer with the given stretch.
  void build_tag_column(QHBoxLayout* outer, TagColumn& c, int stretch);
  // Builds the table-layouts column with its list, +/- and edit buttons into outer.
  void build_table_spec_column(QHBoxLayout* outer, TableSpecColumn& c);
  // Gives table its columns, their headers (text id and tooltip id per
  // column) and row selection; the header sections resize by mode.
  static void set_up_list_table(QTableWidget* table, int columns, const char* const (*headers)[2],
                                QHeaderView::ResizeMode mode);
  // Hands the list to helper and calls on_add, on_remove and on_selection on
  // the buttons' clicks and the table's selection changes.
  void connect_list(TableWidgetHelper* helper, QTableWidget* table, QPushButton* add, QPushButton* remove,
                    const std::function<void()>& on_add, const std::function<void()>& on_remove,
                    const std::function<void()>& on_selection);
  // Enables buttons when table has a selection.
  static void enable_on_selection(QTableWidget* table, std::initializer_list<QPushButton*> buttons);
  // The row of table's first selected item when below count; -1 otherwise.
  static int selected_row(QTableWidget* table, size_t count);

  // Drops the entries at the rows the helper removed, in the order it names them.
  template <class T>
  static void erase_rows(std::vector<T>& entries, const QList<int>& removed) {
    for (int index : removed)
      if (index >= 0 && index < static_cast<int>(entries.size())) entries.erase(entries.begin() + index);
  }
};
