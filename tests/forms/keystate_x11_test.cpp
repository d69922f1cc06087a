// The keyboard panels against a real X server: the Caps and Num Lock states come from the server's
// keyboard indicators, so a lock toggled outside the program (xdotool here) shows in the status bar.
// The binary starts its own Xvfb on a free display and stops it by its pid.
#include <gtest/gtest.h>

#include <QApplication>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/forms/StatusBar.h"

extern char** environ;

namespace {

pid_t g_xvfb = -1;
std::string g_display;

void stopXvfb() {
    if (g_xvfb <= 0) return;
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = -1;
}

// Lets Xvfb pick a free display itself (-displayfd): it writes the number once it accepts clients.
bool startXvfb() {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                          "640x480x24", "-nolisten",  "tcp",      nullptr};
    const bool spawned =
        posix_spawn(&g_xvfb, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    while (spawned && poll(&wait, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
        stopXvfb();
        return false;
    }
    g_display = ":" + number;
    return true;
}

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
    if (startXvfb()) {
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
    stopXvfb();
    return rc;
}
