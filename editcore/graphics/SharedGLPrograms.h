#pragma once
// The shader programs of the GL renderer, linked once per group of sharing
// contexts (Qt's share group) and used by every renderer in that group, so
// that an editor window after the first pays nothing for them: with
// Qt::AA_ShareOpenGLContexts every window's context is in one group for the
// life of the application. An entry goes with its group. Any thread; the
// table is guarded by its own mutex.

#include <functional>

#include <QOpenGLFunctions>

class SharedGLPrograms {
 public:
  struct Programs {
    GLuint color = 0;
    GLuint image = 0;
    GLuint mask = 0;
    GLint color_matrix_location = -1;
  };

  // The programs of the current context's group; link builds them with that
  // context current when the group has none yet. Without a current context:
  // what link gives, not kept.
  static Programs get(const std::function<Programs()>& link);
};
