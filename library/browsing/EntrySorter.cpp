/*
 * Holds the sorting interface's only out-of-line definition, its virtual destructor.
 */
#include "library/browsing/EntrySorter.h"

EntrySorter::~EntrySorter() = default;
