/*
 * Decides access from the user's record first and from the list second, so an empty list admits
 * only users whose record opens all images.
 */
#include "library/prefs/CompanyAccessSnapshot.h"

bool CompanyAccessSnapshot::is_user_allowed(const std::vector<CompanyUser>& users, const std::string& user,
                                            const std::vector<std::string>& ids) {
  for (const CompanyUser& record : users) {
    if (record.id != user) continue;
    if (record.access_all_images) return true;
    break;
  }
  for (const std::string& id : ids) {
    if (id == "anybody" || id == user) return true;
  }
  return false;
}
