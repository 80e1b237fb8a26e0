#pragma once
// The camera back end of the tests: while one lives it is the process's
// registered back end (the one it replaced comes back when it goes) and
// makes SyntheticCameraSpec objects for the back end type it serves (by
// default the one that no back end of the product serves). It lists the
// scripted cameras and opens them with a SyntheticCameraConfigBuilder; the
// script says whether the opening completes at once, when the test calls
// finish_openings, or never. Made and dropped on the test's thread.

#include <functional>
#include <memory>
#include <vector>

#include "media/camera/CameraBackend.h"
#include "media/support/SyntheticCameraConfigBuilder.h"

class SyntheticCameraBackend : public CameraBackend {
 public:
  // The type served unless another is given.
  static constexpr CameraBackendType kType = CameraBackendType::basler;

  // How an opening of a listed camera is answered.
  enum class Answer { at_once, when_finished, never };

  explicit SyntheticCameraBackend(CameraBackendType served = kType);
  ~SyntheticCameraBackend() override;
  SyntheticCameraBackend(const SyntheticCameraBackend&) = delete;
  SyntheticCameraBackend& operator=(const SyntheticCameraBackend&) = delete;

  // init_error when set; counts the calls.
  VNResult<void> init() override;
  bool handles_backend(CameraBackendType type) const override { return type == served_; }
  // The scripted cameras' ids, or list_error when set.
  VNResult<std::vector<CameraId>> list_cameras() override;
  // A camera of the script with that id (the first) opens with a builder of
  // its settings and the id asked for; another completes at once without one.
  void open_camera(const CameraId& camera, OpenCompletion completion) override;
  std::shared_ptr<CameraSpec> create_camera_spec(CameraBackendType type) const override;

  // Calls the completions held back by Answer::when_finished, oldest first.
  void finish_openings();

  std::vector<SyntheticCameraConfigBuilder::Script> cameras;  // listed in this order
  Answer answer = Answer::at_once;
  VNErrorPtr init_error;  // init's answer when set
  VNErrorPtr list_error;  // list_cameras' answer when set
  int init_calls = 0;
  std::vector<CameraId> opened;  // every open_camera request, in order

 private:
  CameraBackendType served_;
  CameraBackend* previous_ = nullptr;
  std::vector<std::function<void()>> pending_;
};
