#include "desktop/library/FileBrowserModel.h"

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

#include "base/i18n/TranslationPool.h"
#include "desktop/library/FolderIcon.h"
#include "desktop/library/LibraryThumbnails.h"
#include "library/storage/UnreadableBundle.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/AccessRights.h"
#include "library/storage/DataEntity.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

namespace {

QString from_utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

uint32_t folder_color(const ProjectFolder& folder) {
  std::shared_ptr<const IFDFile> ifd = folder.get_ifd_const();
  return ifd && ifd->has_icon_color ? ifd->icon_color : default_folder_icon_color();
}

// Whether user can reach entity: every folder between it and the root lets them in.
bool can_reach(DataEntity& entity, const std::string& user, const CorePrefs_Company& company, const Path& root) {
  if (entity.get_path() == root) return true;
  std::shared_ptr<DataEntity> current;
  DataEntity* at = &entity;
  while (true) {
    auto parent = at->get_parent_folder();
    if (!parent.ok() || !parent.value()) return false;
    std::shared_ptr<ProjectFolder> folder = parent.value();
    if (folder->get_path() == root) return true;
    std::vector<std::string> ids;
    for (const AccessRights::Entry& e : folder->get_access_rights().entries) ids.push_back(e.user);
    if (!company.is_user_allowed(user, ids)) return false;
    current = folder;
    at = current.get();
  }
}

}  // namespace

FileBrowserModel::FileBrowserModel(bool list_folders, bool list_bundles)
    : content(list_folders, list_bundles),
      entries(&content, &predicate_),
      is_image_list(list_bundles),
      callback_(this) {
  content.set_callback(&callback_);
  column_titles_ << from_utf8(translate("pc:image-library:folder-list:column-title:name"))
                 << from_utf8(translate("pc:image-library:folder-list:column-title:users"));
}

FileBrowserModel::~FileBrowserModel() { content.set_callback(nullptr); }

int FileBrowserModel::rowCount(const QModelIndex&) const { return static_cast<int>(entries.entries.size()); }

int FileBrowserModel::columnCount(const QModelIndex&) const { return 2; }

int FileBrowserModel::column_for_flag(int flag) { return flag == 2 ? 1 : 0; }

std::string FileBrowserModel::users_text(DataEntity& entity) {
  AppPreferences* prefs = AppPreferences::get_instance();
  ImageLibrary* library = ImageLibrary::get_instance();
  if (!prefs) return "";
  const CorePrefs_Company& company = prefs->company_prefs();
  const Path root = library ? library->get_root_directory() : Path();
  std::string text;
  for (const AccessRights::Entry& e : entity.get_access_rights().entries) {
    std::optional<std::string> name = company.get_user_full_name(e.user);
    if (!name) continue;
    if (!text.empty()) text += ", ";
    text += can_reach(entity, e.user, company, root) ? *name : "(" + *name + ")";
  }
  return text;
}

QVariant FileBrowserModel::data(const QModelIndex& index, int role) const {
  if (index.row() < 0 || index.row() >= rowCount()) return QVariant();
  const FileBrowserEntry& row = entries.entries[static_cast<size_t>(index.row())];
  std::shared_ptr<DataEntity> entity = row.get_entity();
  const bool deleted = row.is_deleted();
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == 1) return entity ? from_utf8(users_text(*entity)) : QString();
      if (show_numbers && entity && entity->has_numbering_number())
        return from_utf8(std::to_string(entity->get_number()) + ") " + row.name);
      return from_utf8(row.name);
    case Qt::DecorationRole:
      if (index.column() != 0) return QVariant();
      if (row.kind == static_cast<int32_t>(DirectoryKind::Folder))
        return make_tinted_folder_icon(row.folder ? folder_color(*row.folder) : default_folder_icon_color());
      return entity ? library_thumbnail(entity->get_path().to_string(), deleted) : QPixmap();
    case Qt::ToolTipRole:
      // Only an unreadable image says more than its tile: why it cannot be opened.
      return row.is_unreadable() && index.column() == 0 ? QVariant(from_utf8(row.error->get_full_message()))
                                                          : QVariant();
    case Qt::ForegroundRole:
      return QBrush(QColor(deleted ? "#c0c0c0" : "#000000"));
    case Qt::SizeHintRole:
      return is_image_list ? QVariant(QSize(160, 120)) : QVariant();
    default:
      return QVariant();
  }
}

const FileBrowserEntry* FileBrowserModel::unreadable_row(const QModelIndex& index) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return nullptr;
  const FileBrowserEntry& row = entries.entries[static_cast<size_t>(index.row())];
  return row.is_unreadable() ? &row : nullptr;
}

QVariant FileBrowserModel::headerData(int section, Qt::Orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0 || section >= 2) return QVariant();
  return column_titles_[section];
}

std::string FileBrowserModel::path_of_row(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  const FileBrowserEntry& e = entries.entries[static_cast<size_t>(row)];
  if (e.parent_link != 0) return {};
  if (std::shared_ptr<DataEntity> entity = e.get_entity()) return entity->get_path().to_string();
  // An unreadable image is known by its directory's name in the folder listed.
  const std::shared_ptr<ProjectFolder> folder = content.get_folder();
  return e.is_unreadable() && folder ? (folder->get_path() / e.name).to_string() : std::string();
}

int FileBrowserModel::row_of_path(const std::string& path) const {
  if (path.empty()) return -1;
  for (int row = 0; row < rowCount(); ++row)
    if (path_of_row(row) == path) return row;
  return -1;
}

std::shared_ptr<DataEntity> FileBrowserModel::entity_to_move_or_delete(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  const FileBrowserEntry& e = entries.entries[static_cast<size_t>(row)];
  if (e.parent_link != 0) return nullptr;
  if (!e.is_unreadable()) return e.get_entity();
  const std::string path = path_of_row(row);
  return path.empty() ? nullptr : std::make_shared<UnreadableBundle>(Path(path));
}

void FileBrowserModel::refresh_row(int row) {
  if (row < 0 || row >= rowCount()) return;
  emit dataChanged(index(row, 0), index(row, 1));
}
