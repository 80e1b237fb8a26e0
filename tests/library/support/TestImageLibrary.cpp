#include "library/support/TestImageLibrary.h"

#include "base/locks/DataLocker.h"

TestImageLibrary& TestImageLibrary::install() {
  static std::shared_ptr<TestImageLibrary> library = [] {
    auto made = std::make_shared<TestImageLibrary>();
    ImageLibrary::set_instance(made);
    DataLocker::get_instance().initialize(*made);
    return made;
  }();
  if (ImageLibrary::get_instance() != library.get()) ImageLibrary::set_instance(library);
  return *library;
}

int32_t TestImageLibrary::get_state() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

VNErrorPtr TestImageLibrary::get_error() {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

Path TestImageLibrary::get_root_directory() {
  std::lock_guard<std::mutex> lock(mutex_);
  return root_;
}

void TestImageLibrary::set_root(const Path& root, int32_t state) {
  std::lock_guard<std::mutex> lock(mutex_);
  root_ = root;
  state_ = state;
}

void TestImageLibrary::set_state(int32_t state, VNErrorPtr error) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = state;
  error_ = std::move(error);
}
