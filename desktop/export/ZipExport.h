#pragma once
// The library browser's ZIP export: the switches dialog, the target file,
// the report fonts and an off-screen back end, then the package written
// into a temporary beside the target as it is packed and put in place when
// whole. A cancelled question or dialog ends it without error and without
// writing; Cancel in the progress window, until the archive is in place,
// leaves no file and says so. GUI thread.

#include <memory>
#include <vector>

#include "base/core/VNResult.h"

class DataEntity;
class QWidget;

// Exports selection as one ZIP file chosen over parent; after success the
// images packed without their original photo are named in one warning.
VNResult<void> export_zip_with_dialog(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection);
