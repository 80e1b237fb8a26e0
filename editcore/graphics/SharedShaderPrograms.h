#pragma once
// The renderer's shader programs, made once for each group of GL contexts
// that share their objects. The editor windows' contexts share one group
// (the application shares every widget context), so only the first window
// compiles; an off-screen context of its own compiles its own, as before.
//
// A program's uniforms are shared with it: a renderer sets every uniform it
// relies on after it makes a program current in a frame, which it does
// anyway, as it forgets the current program at the start of each frame.

#include <functional>

#include <qopengl.h>

class SharedShaderPrograms {
 public:
  // The three programs of the renderer (0: did not compile or link).
  struct Programs {
    GLuint color = 0;
    GLuint image = 0;
    GLuint mask = 0;
    bool complete() const { return color != 0 && image != 0 && mask != 0; }
  };

  // The programs of the current context's share group. make is called, with
  // that context current, when the group has none yet; a set that is not
  // complete is handed back but not kept, so the next renderer tries again.
  // Any thread, for the context current on it; none current: make's result.
  static Programs for_current_context(const std::function<Programs()>& make);

  // The number of share groups that hold programs (tests).
  static int group_count();
};
