#pragma once
// The built-in English texts of the error classes, as "error:" identifiers.

class TranslationPool;

// Registers every error text into pool as a core text (kind 0), in table order.
void register_error_texts(TranslationPool& pool);
