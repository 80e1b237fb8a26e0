#pragma once
// One unit of work of the background rendering pipeline, held by shared
// pointers. get_path, is_same_task and on_path_moved are called from other
// threads under the pipeline's mutex, so they read only what never changes.

#include <cstdint>
#include <memory>
#include <string>

#include "base/core/VNError.h"

class OpenGLBackend;

class RenderingTask : public std::enable_shared_from_this<RenderingTask> {
 public:
  virtual ~RenderingTask();

  // The library path the task works on.
  virtual std::string get_path() const = 0;
  // 100 in every class; the pipeline does not consult it.
  virtual int32_t get_priority() const { return 100; }
  // The task's entity moved from old_path to new_path; nothing in every class.
  virtual void on_path_moved(const std::string& old_path, const std::string& new_path);
  // Does the work with backend (its context current on this thread); empty on success.
  [[nodiscard]] virtual VNErrorPtr render(const std::shared_ptr<OpenGLBackend>& backend);
  // Whether other does the same work; false here.
  virtual bool is_same_task(const RenderingTask& other) const;
  // The pipeline gave the task up without rendering it (its entity is being
  // deleted, or it stayed locked past the stop deadline); nothing here.
  virtual void on_dropped();
};
