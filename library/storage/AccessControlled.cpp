/*
 * Defines the virtual destructor through which holders of an access list can be deleted.
 */
#include "library/storage/AccessControlled.h"

AccessControlled::~AccessControlled() = default;
