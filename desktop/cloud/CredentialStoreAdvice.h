#pragma once
// What the user can do when the desktop's credential store does not answer,
// told beside the store's error instead of a raw library text or a refused
// login that blames the user's password.

#include <QString>

#include "base/core/VNError.h"

// The advice when error is the credential store's "not available"; empty
// for every other error.
QString credential_store_advice(const VNErrorPtr& error);

// Whether error means that no credential store answers on this desktop.
bool is_credential_store_unavailable(const VNErrorPtr& error);
