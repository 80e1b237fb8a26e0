#pragma once
// The English texts of the desktop windows, registered under "pc:" + identifier.

#include "base/i18n/BuiltinText.h"

class TranslationPool;

// Registers every desktop row into pool with kind 1 and the prefix "pc:".
void register_desktop_texts(TranslationPool& pool);
// The desktop rows (identifiers without the prefix), in registration order.
BuiltinTextTable get_desktop_text_table();
