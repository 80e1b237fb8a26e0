#pragma once
// The read-only tree of preference sections beside the preferences
// dialog's page stack: one column of titles under one header, built from a
// flat list of levels, ids and titles. Filled once, before a view shows it.
// GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <QAbstractItemModel>

#include "desktop/prefs/PrefTopicEntry.h"
#include "desktop/prefs/PrefTopicNode.h"

class PrefTopicsTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit PrefTopicsTreeModel(QObject* parent);
  ~PrefTopicsTreeModel() override;

  // Builds the tree under a root titled header: a level closes the open rows
  // down to it, a deeper level makes a child of the row before it.
  void set_topics(const QString& header, const std::vector<PrefTopicEntry>& topics);
  // The index of the first node with id in pre-order; invalid for id 0 (the
  // root) and for an id the tree does not hold.
  QModelIndex index_of_id(int32_t id) const;
  // start itself when its id matches, else the first match in its subtrees; null when absent.
  static PrefTopicNode* find_node(PrefTopicNode* start, int32_t id);
  // The section id of the row at index; 0 for an invalid index.
  static int32_t id_at(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::unique_ptr<PrefTopicNode> root_;
};
