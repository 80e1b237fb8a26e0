#pragma once
// The script context in which the title expression of an exported image is
// evaluated for one bundle.

#include <memory>

#include "library/script/ScriptDescription.h"
#include "library/script/StringScriptFormatter.h"

class DataBundle;

// A formatter whose root holds "now", "image" for bundle and "folder" for the
// bundle's project folder; without a folder that can be opened there is no
// "folder".
StringScriptFormatter make_export_overlay_formatter(const std::shared_ptr<DataBundle>& bundle);

// The help of that context's root members: "folder", "image" and "now".
ScriptDescriptionRoot make_export_overlay_description();
