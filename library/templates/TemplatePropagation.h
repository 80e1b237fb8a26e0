#pragma once
// Carries a changed template into the entries below a folder that hold an
// older version of it.

#include <memory>
#include <vector>

#include "base/core/VNResult.h"

class EntityTemplate;
class ProjectFolder;
class VNLock;

// Gives every entry of folder whose first template has the id of tmpl (and is
// not tmpl itself) a clone of tmpl and writes its file; a subfolder is entered
// only when its own template was replaced. Each changed entry is locked
// exclusively without waiting ("lock:propagate-template"; the caller's held
// locks are disregarded) and announced once as content_changed. Busy entries
// are left unchanged and not entered; they and failed writes are the causes of
// a VNError_Template_CannotPropagate. The walk goes on after a failure.
VNResult<void> propagate_template_to_folder_content(const std::shared_ptr<ProjectFolder>& folder,
                                                    const std::shared_ptr<EntityTemplate>& tmpl,
                                                    const std::vector<std::weak_ptr<VNLock>>& held = {});
