#include "desktop/prefs/PrefTopicsTreeModel.h"

PrefTopicsTreeModel::PrefTopicsTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

PrefTopicsTreeModel::~PrefTopicsTreeModel() = default;

void PrefTopicsTreeModel::set_topics(const QString& header, const std::vector<PrefTopicEntry>& topics) {
  // A second fill replaces the tree; views are told, so no index outlives its node.
  beginResetModel();
  root_ = std::make_unique<PrefTopicNode>(nullptr, header, 0);
  std::vector<PrefTopicNode*> open{root_.get()};
  for (const PrefTopicEntry& entry : topics) {
    while (static_cast<int64_t>(open.size()) > entry.level && open.size() > 1) open.pop_back();
    PrefTopicNode* parent = open.back();
    parent->children.push_back(std::make_unique<PrefTopicNode>(parent, entry.title, entry.id));
    open.push_back(parent->children.back().get());
  }
  endResetModel();
}

PrefTopicNode* PrefTopicsTreeModel::find_node(PrefTopicNode* start, int32_t id) {
  if (!start) return nullptr;
  if (start->id == id) return start;
  for (const auto& child : start->children)
    if (PrefTopicNode* found = find_node(child.get(), id)) return found;
  return nullptr;
}

QModelIndex PrefTopicsTreeModel::index_of_id(int32_t id) const {
  PrefTopicNode* node = find_node(root_.get(), id);
  if (!node || node == root_.get()) return QModelIndex();
  return createIndex(node->row(), 0, node);
}

int32_t PrefTopicsTreeModel::id_at(const QModelIndex& index) {
  if (!index.isValid()) return 0;
  return static_cast<PrefTopicNode*>(index.internalPointer())->id;
}

QModelIndex PrefTopicsTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!root_ || !hasIndex(row, column, parent)) return QModelIndex();
  PrefTopicNode* node = parent.isValid() ? static_cast<PrefTopicNode*>(parent.internalPointer()) : root_.get();
  if (PrefTopicNode* child = node->child(row)) return createIndex(row, column, child);
  return QModelIndex();
}

QModelIndex PrefTopicsTreeModel::parent(const QModelIndex& index) const {
  if (!index.isValid()) return QModelIndex();
  PrefTopicNode* up = static_cast<PrefTopicNode*>(index.internalPointer())->parent;
  if (!up || up == root_.get()) return QModelIndex();
  return createIndex(up->row(), 0, up);
}

int PrefTopicsTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  if (!parent.isValid()) return root_ ? root_->child_count() : 0;
  return static_cast<PrefTopicNode*>(parent.internalPointer())->child_count();
}

int PrefTopicsTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant PrefTopicsTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole || index.column() != 0) return QVariant();
  return static_cast<PrefTopicNode*>(index.internalPointer())->title;
}

QVariant PrefTopicsTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section != 0 || !root_) return QVariant();
  return root_->title;
}

Qt::ItemFlags PrefTopicsTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || id_at(index) == 0) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
