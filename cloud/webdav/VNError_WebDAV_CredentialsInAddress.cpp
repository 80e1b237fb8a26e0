/*
 * Defines the error that SyncerServerOptions_WebDAV::validate returns for such an address.
 */
#include "cloud/webdav/VNError_WebDAV_CredentialsInAddress.h"

VN_DEFINE_SIMPLE_ERROR(WebDAV_CredentialsInAddress)
