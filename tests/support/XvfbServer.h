// An X server of a test binary's own: Xvfb on a display it picks itself (-displayfd), started
// before the QApplication and stopped by its process id. For GoogleTest mains of real-window
// tests (RunTestsOnOwnServer is such a main); test discovery (--gtest_list_tests) needs no server.
#pragma once
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QApplication>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace testing_x11 {

class XvfbServer {
  public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { stop(); }

    // Starts the server; true once it accepts clients, with display() its name (":N").
    bool start(const char* screen = "640x480x24") {
        if (!std::filesystem::exists("/usr/bin/Xvfb")) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                              screen, "-nolisten",  "tcp",      nullptr};
        const bool spawned =
            posix_spawn(&m_pid, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
        close(fds[1]);
        // The number and its newline come in separate writes: read up to the newline.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (spawned && poll(&wait, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number.push_back(c);
        }
        close(fds[0]);
        if (!spawned) m_pid = -1;
        if (number.empty()) {
            stop();
            return false;
        }
        m_display = ":" + number;
        return true;
    }
    void stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    const std::string& display() const { return m_display; }

  private:
    pid_t m_pid = -1;
    std::string m_display;
};

// The body of a real-window test's main: runs the tests with a QApplication on an Xvfb of their
// own (DISPLAY names it), or on the offscreen platform when no server can be started, where the
// tests that need X skip themselves. Discovery only lists the tests: no server, no application.
inline int RunTestsOnOwnServer(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    XvfbServer server;
    if (server.start()) {
        setenv("DISPLAY", server.display().c_str(), 1);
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

}  // namespace testing_x11
