#pragma once
// A text box for the note tests: placed in a real editing core whose data
// bundle is a folder on disk, so that its attachments are real files.

#include <memory>

class EditCore;
class FakeAnnotationBundle;
class GText;

// Makes bundle core's data bundle and adds a text box centred at (100, 100).
std::shared_ptr<GText> place_text_box(EditCore& core, const std::shared_ptr<FakeAnnotationBundle>& bundle);
