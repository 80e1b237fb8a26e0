/*
 * Defines the error that WebDAVClient::perform_request returns without a handle.
 */
#include "cloud/webdav/VNError_libCurl_InitFailed.h"

VN_DEFINE_SIMPLE_ERROR(libCurl_InitFailed)
