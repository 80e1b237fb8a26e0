#pragma once
// The item model of the library browser's views: the rows of one folder
// listing as a two-column table, the name (with number) and the users who
// can reach the entry. An image that cannot be opened is a row without
// entity, with the reason as its tool tip: it can be selected, to be deleted
// or moved, but not opened. GUI thread only.

#include <memory>
#include <string>

#include <QAbstractTableModel>
#include <QStringList>

#include "desktop/library/FileBrowserContentCallback_Qt.h"
#include "desktop/library/Predicate_Alphabetically_Qt.h"
#include "library/browsing/FileBrowserContent.h"
#include "library/browsing/FileBrowserEntryList.h"

class DataEntity;

class FileBrowserModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  FileBrowserModel(bool list_folders, bool list_bundles);
  ~FileBrowserModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The column of one visible-columns bit: 1 for the users bit (2), else 0.
  static int column_for_flag(int flag);
  // The users text of entity: full names, those who cannot reach it in parentheses.
  static std::string users_text(DataEntity& entity);

  // The row at index when it is an image that cannot be opened, else null.
  const FileBrowserEntry* unreadable_row(const QModelIndex& index) const;
  // The path of the folder row shows (an unreadable image's too); empty for
  // the parent link or a row beyond the listing.
  std::string path_of_row(int row) const;
  // The row showing the folder at path (an entity or an unreadable image), or -1.
  int row_of_path(const std::string& path) const;
  // What deleting or moving row acts on: its entity, or for an unreadable
  // image an UnreadableBundle of its folder; null for the parent link.
  std::shared_ptr<DataEntity> entity_to_move_or_delete(int row) const;
  // Tells the views that row's data changed (a new thumbnail, say).
  void refresh_row(int row);

  // Bracket a relisting of content (called by its callback).
  void begin_reset() { beginResetModel(); }
  void end_reset() { endResetModel(); }

  FileBrowserContent content;
  FileBrowserEntryList entries;
  bool is_image_list;
  bool show_numbers = true;

 private:
  FileBrowserContentCallback_Qt callback_;
  Predicate_Alphabetically_Qt predicate_;
  QStringList column_titles_;
};
