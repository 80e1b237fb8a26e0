#pragma once
// A node of the preference section tree: owns its children, knows its parent.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

class PrefTopicNode {
 public:
  PrefTopicNode(PrefTopicNode* parent, QString title, int32_t id)
      : parent(parent), title(std::move(title)), id(id) {}

  // The child at position; null when position is outside the children.
  PrefTopicNode* child(int position) const;
  // The number of children.
  int child_count() const { return static_cast<int>(children.size()); }
  // The position among the parent's children; 0 without a parent, -1 when
  // the parent does not list this node.
  int row() const;

  PrefTopicNode* parent;  // not owned; null for the root
  std::vector<std::unique_ptr<PrefTopicNode>> children;
  QString title;
  int32_t id;
};
