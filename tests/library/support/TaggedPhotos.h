#pragma once
// Photo bundles made for the table tests: a JPEG imported into a folder, its
// annotation given elements and a template.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "media/support/TestImages.h"

class DataBundle;
class EntityTemplate;
class GElement;
class ProjectFolder;
class VNMFile;

// The bundle imported from jpeg (written to file first) into folder as
// title, with elements, template t (none when null) and change applied to
// its annotation, written; null after a failed expectation.
std::shared_ptr<DataBundle> import_tagged_photo(const Path& file, const std::shared_ptr<ProjectFolder>& folder,
                                                const std::string& title, const Bytes& jpeg,
                                                const std::vector<std::shared_ptr<GElement>>& elements,
                                                const std::shared_ptr<EntityTemplate>& t,
                                                const std::function<void(VNMFile&)>& change = {});
