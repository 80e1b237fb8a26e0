#pragma once
// The element prototypes in the configuration section "element-prototypes".

#include "base/core/VNResult.h"
#include "editcore/document/ElementPrototypesJson.h"
#include "library/prefs/ConfigFileRegistry.h"

// Reads the section into the prototypes. A missing section (an empty
// object, which names no prototype) or one stored as null leaves them as
// they are; otherwise the error of their reading.
VNResult<void> load_element_prototypes(ConfigFileRegistry& registry, ElementPrototypesJson& prototypes);

// Writes the prototypes as the section. VNError_InternalError "cannot parse
// internal ElementPrototypes JSON" when their text is no JSON; otherwise the
// result of the write.
VNResult<void> save_element_prototypes(ConfigFileRegistry& registry, const ElementPrototypesJson& prototypes);
