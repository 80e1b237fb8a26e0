#include "bluetooth/backend/ports/LEServicePort.h"

LEServicePort::~LEServicePort() = default;
