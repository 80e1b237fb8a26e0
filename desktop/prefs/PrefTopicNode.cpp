#include "desktop/prefs/PrefTopicNode.h"

PrefTopicNode* PrefTopicNode::child(int position) const {
  if (position < 0 || position >= child_count()) return nullptr;
  return children[static_cast<size_t>(position)].get();
}

int PrefTopicNode::row() const {
  if (!parent) return 0;
  for (int i = 0; i < parent->child_count(); ++i)
    if (parent->children[static_cast<size_t>(i)].get() == this) return i;
  return -1;
}
