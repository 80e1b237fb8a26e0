#include "library/storage/EntitySortingPredicate.h"

EntitySortingPredicate::~EntitySortingPredicate() = default;
