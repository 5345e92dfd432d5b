// The GUI tests' main: one application for every test, never a window on a real screen.
#include <gtest/gtest.h>

#include "ui/application.h"

int main(int argc, char** argv) {
    // Test discovery runs this program at build time, outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    morvane::ui::Application application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
