#pragma once
// A script text whose reference is not closed or that ends in an escaping
// backslash. No arguments, no causes; the short message is the message.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(StringScriptFormatter_SyntaxError)
