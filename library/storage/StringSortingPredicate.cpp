/*
 * Anchors the interface's virtual destructor in one source file.
 */
#include "library/storage/StringSortingPredicate.h"

StringSortingPredicate::~StringSortingPredicate() = default;
