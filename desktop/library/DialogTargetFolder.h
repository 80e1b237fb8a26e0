#pragma once
// A small folder browser over the image library that picks the folder to
// move entries into: the folders inside the folder shown, entered by
// double-click, and breadcrumbs back up to the root. GUI thread only.

#include <memory>

#include <QDialog>

class Breadcrumbs;
class FileBrowserModel;
class Path;
class ProjectFolder;
class QDialogButtonBox;
class QLabel;
class QListView;
class QModelIndex;

class DialogTargetFolder : public QDialog {
  Q_OBJECT
 public:
  // Shows the folders inside start_folder.
  DialogTargetFolder(QWidget* parent, std::shared_ptr<ProjectFolder> start_folder);
  ~DialogTargetFolder() override;

  // The folder of the row clicked last; the folder shown when no row was
  // clicked since it was opened; empty when the clicked row is no longer
  // listed or lists no folder (then nothing should be moved).
  std::shared_ptr<ProjectFolder> get_selected_folder() const;

 private:
  void build_form();
  // Makes folder the one shown: its listing, the breadcrumbs, no remembered row.
  void show_folder(const std::shared_ptr<ProjectFolder>& folder);
  void on_double_clicked(const QModelIndex& index);
  void on_breadcrumb(const Path& path, bool is_current_path);

  struct Form {
    QLabel* label_descr = nullptr;
    Breadcrumbs* breadcrumbs = nullptr;
    QListView* listView = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  std::unique_ptr<Form> form_;
  // Lists project folders only; the destructor detaches the view from it first.
  std::unique_ptr<FileBrowserModel> model_;
  // The row clicked last, -1 for none.
  int remembered_row_ = -1;
  std::shared_ptr<ProjectFolder> shown_;
};
