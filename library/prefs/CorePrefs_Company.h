#pragma once
// The preference group of the company's users and their access rights: what the core reads of it.

class CorePrefs_Company {
 public:
  virtual ~CorePrefs_Company() = default;
};
