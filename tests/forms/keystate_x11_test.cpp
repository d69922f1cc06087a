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

std::string g_display;

bool xdotool(const char* key) {
    if (!std::filesystem::exists("/usr/bin/xdotool")) return false;
    const std::string cmd = "DISPLAY=" + g_display + " /usr/bin/xdotool key " + key + " >/dev/null 2>&1";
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
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery only lists the tests: no server, no application.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    testing_x11::XvfbServer server;
    if (server.start()) {
        g_display = server.display();
        setenv("DISPLAY", g_display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    server.stop();
    return rc;
}
