#include "editcore/graphics/SharedShaderPrograms.h"

#include <map>
#include <mutex>

#include <QOpenGLContext>

namespace {

struct Registry {
  // Rendering threads make contexts of their own.
  std::mutex mutex;
  std::map<const QOpenGLContextGroup*, SharedShaderPrograms::Programs> programs;
};

// Never destroyed: a rendering thread's group may end during the process's exit.
Registry& registry() {
  static Registry* const r = new Registry;
  return *r;
}

}  // namespace

SharedShaderPrograms::Programs SharedShaderPrograms::for_current_context(const std::function<Programs()>& make) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  QOpenGLContextGroup* group = context ? context->shareGroup() : nullptr;
  if (!group) return make();
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto found = r.programs.find(group);
    if (found != r.programs.end()) return found->second;
  }
  // Made outside the lock: a compile takes long, and only the thread whose
  // context is current may use the group's objects meanwhile.
  const Programs made = make();
  if (!made.complete()) return made;
  std::lock_guard<std::mutex> lock(r.mutex);
  const bool added = r.programs.emplace(group, made).second;
  // The programs die with the group's last context; a later group may get
  // the same address.
  if (added)
    QObject::connect(group, &QObject::destroyed, [group] {
      Registry& ended = registry();
      std::lock_guard<std::mutex> guard(ended.mutex);
      ended.programs.erase(group);
    });
  return r.programs.at(group);
}

int SharedShaderPrograms::group_count() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return static_cast<int>(r.programs.size());
}
