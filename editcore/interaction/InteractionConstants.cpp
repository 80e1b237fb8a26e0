/*
 * Hands out a function-local static, so the reference stays valid until process exit.
 */
#include "editcore/interaction/InteractionConstants.h"

const InteractionConstants& InteractionConstants::get() {
  static const InteractionConstants constants;
  return constants;
}
