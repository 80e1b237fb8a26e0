/*
 * Returns one shared record, built from the member defaults on first use.
 */
#include "editcore/input/InteractionConstants.h"

const InteractionConstants& InteractionConstants::get() {
  static const InteractionConstants constants;
  return constants;
}
