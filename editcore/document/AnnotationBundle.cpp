#include "editcore/document/AnnotationBundle.h"

#include <mutex>

#include "base/core/VNError_InternalError.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"

namespace {
std::mutex g_operations_mutex;
AnnotationBundle::Opener g_opener;
AnnotationBundle::Copier g_copier;
AnnotationBundle::Evaluator g_evaluator;
}  // namespace

void AnnotationBundle::install_operations(Opener opener, Copier copier) {
  std::lock_guard<std::mutex> lock(g_operations_mutex);
  g_opener = std::move(opener);
  g_copier = std::move(copier);
}

void AnnotationBundle::install_evaluator(Evaluator evaluator) {
  std::lock_guard<std::mutex> lock(g_operations_mutex);
  g_evaluator = std::move(evaluator);
}

std::string AnnotationBundle::evaluate_text(const std::shared_ptr<AnnotationBundle>& bundle, const std::string& text) {
  Evaluator evaluator;
  {
    std::lock_guard<std::mutex> lock(g_operations_mutex);
    evaluator = g_evaluator;
  }
  if (!evaluator || !bundle) return text;
  return evaluator(bundle, text);
}

VNResult<std::shared_ptr<AnnotationBundle>> AnnotationBundle::open_folder(const Path& folder) {
  Opener opener;
  {
    std::lock_guard<std::mutex> lock(g_operations_mutex);
    opener = g_opener;
  }
  if (!opener) return VNErrorPtr(std::make_shared<VNError_InternalError>("no bundle opener installed"));
  return opener(folder);
}

VNResult<std::shared_ptr<AnnotationBundle>> AnnotationBundle::copy_to_new_folder(
    const std::shared_ptr<AnnotationBundle>& source, const Path& new_folder) {
  Copier copier;
  {
    std::lock_guard<std::mutex> lock(g_operations_mutex);
    copier = g_copier;
  }
  if (!copier) return VNErrorPtr(std::make_shared<VNError_InternalError>("no bundle copier installed"));
  if (!source) return VNErrorPtr(std::make_shared<VNError_InternalError>("no source bundle"));
  return copier(source, new_folder);
}

VNErrorPtr AnnotationBundle::get_read_error() { return nullptr; }

// A bundle without a lock of its own (a test's, say) is used by one thread.
std::shared_ptr<VNMFile> AnnotationBundle::copy_vnm_file() {
  std::shared_ptr<VNMFile> annotation = get_vnm_file();
  return annotation ? std::make_shared<VNMFile>(*annotation) : nullptr;
}

bool AnnotationBundle::update_vnm_file(const std::function<void(VNMFile&)>& change) {
  std::shared_ptr<VNMFile> annotation = get_vnm_file();
  if (!annotation) return false;
  change(*annotation);
  return true;
}

std::vector<std::shared_ptr<EntityTemplate>> AnnotationBundle::get_templates() {
  const std::shared_ptr<VNMFile> annotation = get_vnm_file();
  if (!annotation || !annotation->template_) return {};
  return {annotation->template_};
}
