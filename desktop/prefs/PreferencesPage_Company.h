#pragma once
// The preferences page of the company section: the company logo laid over
// images, edited in the company-logo form and stored when the page applies.
// GUI thread only.

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"

class WidgetCompanyLogo;

class PreferencesPage_Company : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Shows the stored company-logo settings.
  explicit PreferencesPage_Company(QWidget* parent);

  // Stores the form's settings, importing a newly chosen logo; an error is
  // shown and the controls keep the user's choices.
  void apply() override;

  WidgetCompanyLogo* logo_form() const { return logo_; }

 private:
  WidgetCompanyLogo* logo_;
};
