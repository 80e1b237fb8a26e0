/*
 * Supplies the defaults of a task: it renders nothing successfully, equals no other and ignores
 * moves and drops.
 */
#include "render/background/RenderingTask.h"

RenderingTask::~RenderingTask() = default;

void RenderingTask::on_path_moved(const std::string&, const std::string&) {}

VNErrorPtr RenderingTask::render(const std::shared_ptr<OpenGLBackend>&) { return nullptr; }

bool RenderingTask::is_same_task(const RenderingTask&) const { return false; }

void RenderingTask::on_dropped() {}
