#pragma once
// A server address holds a user name or password ("https://user:pw@host/");
// it would carry the password into the task, its description and the
// credential key, so it is refused. The message never shows the address.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(WebDAV_CredentialsInAddress)
