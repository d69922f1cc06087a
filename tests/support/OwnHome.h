// A home folder of the process's own for tests and benchmarks that run the program's code: HOME
// and the XDG config, state, data and cache folders point into a fresh temporary folder, removed
// when the process ends. The program's settings (recent files, zoom, history cap) and state (drafts,
// recovery copies) written by one run then reach neither the user's folders nor another run beside
// it. The folders are set before any other static initialiser runs, so a test that needs other
// places sets them itself, even from a static: a main defines one OwnHome as
//     const testing_support::OwnHome kOwnHome __attribute__((init_priority(101)));
// (lower priorities are constructed first, and destroyed last).
#pragma once
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

class OwnHome {
  public:
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;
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

}  // namespace testing_support
