// The one main of every test program: Qt code under test needs an
// application object, and the application directories its names.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("VindralTest");
  QCoreApplication::setApplicationName("vindral-tests");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
