#include <filesystem>
#include <fstream>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_Company.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/prefs/WidgetCompanyLogo.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/CorePrefs_Company.h"

namespace preferences_page_company_test {

class CompanyPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    prefs->load();
  }
  PreferencesPage_Company* open(QtDialogPreferences& dialog) {
    dialog.show_section(23);
    return dynamic_cast<PreferencesPage_Company*>(dialog.page_of(23));
  }
  nlohmann::json stored_logo() {
    return nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")))
        .at("preferences").at("company").at("logo");
  }
  Path logo_folder() { return Path(sandbox.directories().get_settings_directory()) / "company-logos"; }
  Path red_logo() {
    const Path path = sandbox.home() / "logo.png";
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(QString::fromStdString(path.to_string()), "PNG"));
    return path;
  }
  void choose(WidgetCompanyLogo* form, const Path& path) {
    ModalAnswerer answerer;
    answerer.then_files({QString::fromStdString(path.to_string())});
    QTest::mouseClick(form->load_button(), Qt::LeftButton);
    EXPECT_EQ(answerer.answered(), 1);
  }
};

TEST_F(CompanyPage, LeavingThePageStoresTheFormAndImportsTheLogo) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_Company* page = open(dialog);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->findChild<QGroupBox*>()->title(), "Company logo");
  // Untouched, leaving writes the group again.
  EXPECT_FALSE(std::filesystem::exists(sandbox.file("preferences.cfg").to_string()));
  dialog.show_section(24);
  EXPECT_FALSE(stored_logo().is_null());
  // A logo chosen, enabled and sized: stored when the dialog is accepted on the page.
  dialog.show_section(23);
  page->logo_form()->show();
  choose(page->logo_form(), red_logo());
  page->logo_form()->enable_box()->setChecked(true);
  page->logo_form()->size_slider()->setValue(30);
  dialog.accept();
  EXPECT_TRUE(prefs->company_prefs().get_logo().enabled);
  EXPECT_EQ(prefs->company_prefs().get_logo().filename.to_string(), "logo.png");
  EXPECT_TRUE(std::filesystem::exists((logo_folder() / "logo.png").to_string()));
  EXPECT_EQ(stored_logo().dump().find("logo.png") != std::string::npos, true) << stored_logo().dump();
}

TEST_F(CompanyPage, ALogoThatCannotBeCopiedIsShownAtEachApplyAndNothingIsStored) {
  std::filesystem::create_directories(sandbox.directories().get_settings_directory());
  std::ofstream(logo_folder().to_string()) << "x";  // a file where the logo folder belongs
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_Company* page = open(dialog);
  page->logo_form()->show();
  choose(page->logo_form(), red_logo());
  page->logo_form()->enable_box()->setChecked(true);
  int boxes = 0;
  for (int round = 0; round < 2; ++round) {
    ModalAnswerer answerer;
    answerer.then([&](QWidget* w) {
      boxes += qobject_cast<QMessageBox*>(w) != nullptr;
      press_key(w, Qt::Key_Escape);
    });
    if (round == 0) {
      dialog.show_section(24);  // leaving the page
      dialog.show_section(23);
    } else {
      dialog.accept();
    }
    EXPECT_EQ(answerer.answered(), 1) << round;
  }
  EXPECT_EQ(boxes, 2);
  EXPECT_FALSE(prefs->company_prefs().get_logo().enabled);
  EXPECT_TRUE(page->logo_form()->enable_box()->isChecked());  // the controls keep the choice
}

}  // namespace preferences_page_company_test
