// Start-up to the first window, from spawning the process to its first painted window (it ends
// itself there: PELMORA_EXIT_AFTER_FIRST_PAINT, platform/forms/FirstPaintExit.h), on the offscreen
// platform with a fresh home folder each: `startup_first_window/ours` is quillora without a file
// (its main window behind the new-canvas dialog), `startup_first_window/floor` a bare Qt main
// window started the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The environment of the started programs: this one's, with the platform, the exit and a home of
// their own (no settings or recovery of the user's).
std::vector<std::string> ProgramEnvironment(const std::string& home) {
    auto replaced = [](const std::string& entry) {
        for (const char* name : {"QT_QPA_PLATFORM=", "HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR="})
            if (entry.rfind(name, 0) == 0) return true;
        return false;
    };
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) entries.emplace_back(*e);
    entries.push_back("QT_QPA_PLATFORM=offscreen");
    entries.push_back("PELMORA_EXIT_AFTER_FIRST_PAINT=1");
    entries.push_back("HOME=" + home);
    entries.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    entries.push_back("XDG_RUNTIME_DIR=" + home);
    return entries;
}

// Starts `program` and waits for it; false when it did not end with status 0.
bool RunToFirstWindow(const char* program, const std::vector<std::string>& environment) {
    std::vector<char*> env;
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};
    // Their messages (the offscreen platform's notes) go to /dev/null, out of the report.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &quiet, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartUp(benchmark::State& state, const char* program) {
    char home[] = "/tmp/pelmora-startup-XXXXXX";
    if (!mkdtemp(home)) {
        state.SkipWithError("no temporary home");
        return;
    }
    const std::vector<std::string> environment = ProgramEnvironment(home);
    RunToFirstWindow(program, environment);  // warms the page cache and the font cache
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunToFirstWindow(program, environment);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("the program did not reach its first window");
            break;
        }
    }
    const std::string remove = std::string("rm -rf '") + home + "'";
    if (std::system(remove.c_str()) != 0) state.SkipWithError("the temporary home was not removed");
}

void Ours(benchmark::State& state) {
    StartUp(state, QUILLORA_PROGRAM);
}
void Floor(benchmark::State& state) {
    StartUp(state, FLOOR_PROGRAM);
}

}  // namespace

BENCHMARK(Ours)->Name("startup_first_window/ours")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Name("startup_first_window/floor")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
