#pragma once
// The English texts of the core: units, formats, months, list and dialog
// words, library, editor, export, preferences, templates, sync, devices,
// the string-script language and the holders of path locks.

#include "base/i18n/BuiltinText.h"

class TranslationPool;

// Registers the error texts, then the core texts (kind 0, no prefix) into pool.
void register_core_texts(TranslationPool& pool);
// The core rows (without the error texts), in registration order.
BuiltinTextTable get_core_text_table();
