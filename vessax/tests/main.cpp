// The vessax tests run with a QCoreApplication whose HOME is a fresh folder,
// so that the documents folder is one the tests may create.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

QString gTestHome;

// The second process of the quit tests (vessax_test.cpp).
int quitChild(int argc, char** argv);

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--quit-child") return quitChild(argc, argv);
  QTemporaryDir home;
  gTestHome = home.path();
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
