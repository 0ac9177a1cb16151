// The vessax tests run with a QCoreApplication whose HOME is a fresh folder,
// so that the documents folder is one the tests may create.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

QString gTestHome;

int main(int argc, char** argv) {
  QTemporaryDir home;
  gTestHome = home.path();
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
