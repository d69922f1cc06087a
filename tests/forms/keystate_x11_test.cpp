// The keyboard panels against a real X server: the Caps and Num Lock states come from the server's
// keyboard indicators, so a lock toggled outside the program (xdotool here) shows in the status bar.
// The binary starts its own Xvfb on a free display and stops it by its pid.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/forms/StatusBar.h"
#include "tests/support/XvfbServer.h"

namespace {

bool xdotool(const char* key) {
    if (!std::filesystem::exists("/usr/bin/xdotool")) return false;
    const std::string cmd = std::string("/usr/bin/xdotool key ") + key + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace

TEST(StatusBarX11, LockPanelsReadTheServerIndicators) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X server for this test";
    forms::StatusBar bar;
    bar.addPanel(forms::PanelStyle::Caps);
    bar.addPanel(forms::PanelStyle::Num);
    bar.refreshState();
    const forms::KeyStates start = bar.keyStates();
    ASSERT_TRUE(xdotool("Caps_Lock"));
    bar.refreshState();
    EXPECT_EQ(bar.keyStates().caps, !start.caps);
    EXPECT_EQ(bar.isEnabled(1), !start.caps);
    ASSERT_TRUE(xdotool("Num_Lock"));
    bar.refreshState();
    EXPECT_EQ(bar.keyStates().num, !start.num);
    ASSERT_TRUE(xdotool("Caps_Lock"));
    ASSERT_TRUE(xdotool("Num_Lock"));
    bar.refreshState();
    EXPECT_EQ(bar.keyStates().caps, start.caps);
    EXPECT_EQ(bar.keyStates().num, start.num);
}

int main(int argc, char** argv) {
    return testing_x11::RunTestsOnOwnServer(argc, argv);
}
