#include "desktop/cloud/CredentialStoreAdvice.h"

#include "base/i18n/TranslationPool.h"
#include "library/prefs/VNError_QKeychain.h"

bool is_credential_store_unavailable(const VNErrorPtr& error) {
  const auto* store_error = dynamic_cast<const VNError_QKeychain*>(error.get());
  return store_error && store_error->is_store_unavailable();
}

QString credential_store_advice(const VNErrorPtr& error) {
  if (!is_credential_store_unavailable(error)) return QString();
  return QString::fromStdString(translate("pc:sync:credential-store-unavailable"));
}
