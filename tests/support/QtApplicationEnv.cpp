// One application for each widget test program, the program's own (which
// knows when a command is done), made before the first test and destroyed
// after the last, inside the test run.
#include "ui/Application.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtApplicationEnv : public ::testing::Environment {
public:
  void SetUp() override {
    // Offscreen, unless the runner names a platform (the tests beside
    // another program share a real X server with it).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    App = std::make_unique<TApplication>(Argc, Argv);
    // Named as the program names itself: no display name apart, which the
    // platform would add to every window caption.
    QApplication::setApplicationName(QStringLiteral("Lumaretique 11"));
  }
  void TearDown() override { App.reset(); }

private:
  int Argc = 1;
  char Name[24] = "lumaretique-tests";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<TApplication> App;
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new QtApplicationEnv);

} // namespace
