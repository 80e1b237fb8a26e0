#include "editcore/graphics/SharedGLPrograms.h"

#include <map>
#include <mutex>

#include <QObject>
#include <QOpenGLContext>

namespace {

std::mutex& table_mutex() {
  static std::mutex m;
  return m;
}

std::map<const QOpenGLContextGroup*, SharedGLPrograms::Programs>& table() {
  static std::map<const QOpenGLContextGroup*, SharedGLPrograms::Programs> t;
  return t;
}

}  // namespace

SharedGLPrograms::Programs SharedGLPrograms::get(const std::function<Programs()>& link) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  QOpenGLContextGroup* group = context ? context->shareGroup() : nullptr;
  if (!group) return link();
  {
    std::lock_guard<std::mutex> lock(table_mutex());
    auto found = table().find(group);
    if (found != table().end()) return found->second;
  }
  // Linked outside the lock: only this thread has this group's context current.
  const Programs made = link();
  // A program that failed to link is tried again by the next renderer.
  if (!made.color || !made.image || !made.mask) return made;
  std::lock_guard<std::mutex> lock(table_mutex());
  const bool added = table().emplace(group, made).second;
  if (added) {
    // The group's programs die with its last context.
    QObject::connect(group, &QObject::destroyed, [group] {
      std::lock_guard<std::mutex> inner(table_mutex());
      table().erase(group);
    });
  }
  return made;
}
