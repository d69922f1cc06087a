// GoogleTest entry point for tests that need a QApplication. The offscreen platform is the default,
// so the tests (and CTest's discovery, which runs the binary) need no display.
//
// Every test process gets a home folder of its own (HOME and the XDG config, state, data and cache
// folders inside it), removed when the process ends: the program's settings (recent files, zoom,
// history cap) and state (drafts, recovery copies) written by one test never reach the user's
// folders nor another test running at the same time. The folders are set before any other static
// initialiser runs, so a test that needs other places sets them itself, even from a static.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class OwnHome {
  public:
    OwnHome() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pelmora-test-home-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_path = pattern;
        // Readable by all, so tests that drop to an unprivileged user can still start Qt there.
        chmod(m_path.c_str(), 0755);
        setenv("HOME", m_path.c_str(), /*overwrite=*/1);
        setenv("XDG_CONFIG_HOME", (m_path + "/.config").c_str(), 1);
        setenv("XDG_STATE_HOME", (m_path + "/.local/state").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_path + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_path + "/.cache").c_str(), 1);
    }
    ~OwnHome() {
        std::error_code ignored;  // a folder that cannot be removed stays in the temporary folder
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }

  private:
    std::string m_path;
};

// Constructed before the statics of the tests (lower priorities run first), destroyed after them.
const OwnHome kOwnHome __attribute__((init_priority(101)));

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
