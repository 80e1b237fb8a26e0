#pragma once
// Fakes of the pipeline tests: a back end that draws nothing (or cannot make
// its context), tasks that record their renders and can be held inside
// render, a pipeline over the fake back end, and callbacks that record results.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "editcore/graphics/OpenGLBackend.h"
#include "render/background/BkgRenderingPipeline.h"
#include "render/background/RenderingPipelineCallbacks.h"
#include "render/background/RenderingTask.h"

class FakeBackend : public OpenGLBackend {
 public:
  explicit FakeBackend(bool context_fails = false) : context_fails_(context_fails) {}
  VNErrorPtr initialize() override;
  VNErrorPtr resize(int32_t, int32_t) override { return nullptr; }
  VNErrorPtr beginRendering() override { return nullptr; }
  VNResult<std::shared_ptr<BitmapImage>> readImage() override;
  bool reserved_query_1() override { return true; }
  bool reserved_query_2() override { return true; }
  int32_t getPixelScale() override { return 1; }
  void createSurface() override { ++surfaces_made; }
  void destroySurface() override { ++surfaces_destroyed; }
  void release() override { ++releases; }

  int surfaces_made = 0;
  int surfaces_destroyed = 0;
  int releases = 0;

 private:
  bool context_fails_;
};

// What the tasks of one test did, in order: "render P", "dropped P", "moved P -> Q".
class TaskLog {
 public:
  void add(const std::string& line);
  std::vector<std::string> lines();
  // Waits until n lines exist; false after 20 s (a hang, reported by the test).
  bool wait_for_lines(size_t n);

  // While closed, a task marked hold waits in render until open.
  void close_gate();
  void open_gate();
  void wait_at_gate();
  // Waits until a held task is inside render; false after 20 s.
  bool wait_until_held();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool gate_open_ = true;
  bool held_ = false;
};

class FakeTask : public RenderingTask {
 public:
  FakeTask(std::shared_ptr<TaskLog> log, std::string path, bool mergeable = true, bool hold = false,
           bool fails = false)
      : log_(std::move(log)), path_(std::move(path)), mergeable_(mergeable), hold_(hold), fails_(fails) {}
  std::string get_path() const override { return path_; }
  VNErrorPtr render(const std::shared_ptr<OpenGLBackend>& backend) override;
  bool is_same_task(const RenderingTask& other) const override;
  void on_path_moved(const std::string& old_path, const std::string& new_path) override;
  void on_dropped() override { log_->add("dropped " + path_); }

 private:
  std::shared_ptr<TaskLog> log_;
  std::string path_;
  bool mergeable_, hold_, fails_;
};

class FakePipeline : public BkgRenderingPipeline {
 public:
  explicit FakePipeline(std::shared_ptr<FakeBackend> backend) : backend_(std::move(backend)) {}
  ~FakePipeline() override { stop(); }
  std::shared_ptr<OpenGLBackend> get_opengl_backend() override { return backend_; }

 private:
  std::shared_ptr<FakeBackend> backend_;
};

class RecordingCallbacks : public RenderingPipelineCallbacks {
 public:
  explicit RecordingCallbacks(std::shared_ptr<TaskLog> log) : log_(std::move(log)) {}
  void on_task_completed(const std::shared_ptr<RenderingTask>& task) override;
  void on_task_error(const std::shared_ptr<RenderingTask>& task, const VNErrorPtr& error) override;

 private:
  std::shared_ptr<TaskLog> log_;
};
