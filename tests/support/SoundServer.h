#pragma once
// A PulseAudio server of the test's own and a recorder of what it plays, so the sound tests hear
// what a person would: the player connects to it as to the desktop's server (PULSE_SERVER), and
// the recorder reads the null sink's monitor. The sink runs at 22,050 Hz, 16-bit stereo, the
// format of the built-in sounds and the test sounds, so nothing is resampled: what is recorded
// is, sample for sample, what was played.
//
// Also the places where no sound can go: a socket nobody listens on, and an ALSA set-up without
// a default device (ALSA_CONFIG_PATH), so a test can take the server and the device away.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace pendrel::test {

inline std::string wholeFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts `argv` with stdout into `output` and stderr into `errors` (`output` with ".err" unless
// given); its process id.
inline pid_t spawnProcess(const std::vector<std::string> &argv, const std::filesystem::path &output,
                          const std::vector<std::string> &extraEnvironment = {},
                          std::filesystem::path errors = {}) {
  std::vector<char *> args;
  for (const std::string &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> environment(extraEnvironment);
  for (char **e = environ; *e != nullptr; ++e)
    environment.emplace_back(*e);
  std::vector<char *> env;
  for (std::string &e : environment)
    env.push_back(e.data());
  env.push_back(nullptr);
  const std::string out = output.string();
  const std::string err = errors.empty() ? out + ".err" : errors.string();
  // Everything the child needs is made before the fork; after it, only exec's own kind of calls.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The server and the recorder end with the test, also when it crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
      ::_exit(126);
    ::execvpe(args[0], args.data(), env.data());
    const char missing[] = "cannot run it: scripts/install-deps test installs it\n";
    (void)!::write(2, missing, sizeof missing - 1);
    ::_exit(127);
  }
  if (pid < 0)
    throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

inline void endProcess(pid_t &pid) {
  if (pid <= 0)
    return;
  ::kill(pid, SIGCONT);
  ::kill(pid, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid = -1;
}

// Waits for `condition`, at most `limit`.
template <typename Condition>
bool waitFor(const Condition &condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class SoundServer {
public:
  // A server in a private folder under `dir` (which must exist); not started yet.
  explicit SoundServer(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::filesystem::create_directories(dir_);
    ::chmod(dir_.c_str(), 0700);
  }
  ~SoundServer() {
    stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SoundServer(const SoundServer &) = delete;
  SoundServer &operator=(const SoundServer &) = delete;

  std::string address() const { return "unix:" + socket().string(); }
  std::filesystem::path socket() const { return dir_ / "native"; }

  // Starts the server and waits until it answers; false (with its log in `log()`) if it did not.
  bool start() {
    std::error_code ec;
    std::filesystem::remove(socket(), ec);
    const std::string home = "HOME=" + dir_.string();
    pid_ = spawnProcess(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
         "--system=no", "-L", "module-null-sink sink_name=null rate=22050 channels=2 format=s16le", "-L",
         "module-native-protocol-unix socket=" + socket().string() + " auth-anonymous=1"},
        dir_ / "server.log",
        {home, "XDG_RUNTIME_DIR=" + dir_.string(), "PULSE_RUNTIME_PATH=" + dir_.string(),
         "XDG_CONFIG_HOME=" + dir_.string()});
    if (!waitFor([this] { return answers(); }))
      return false;
    // A null sink renders two seconds at a time until someone asks for less, and only then passes
    // what it rendered to its monitor. A recorder that asks for little, for as long as the server
    // runs, keeps it rendering in small steps, so each test's own recorder hears the sink at once.
    keeper_ = spawnProcess(
        {"parec", "--server=" + address(), "--device=null.monitor", "--raw", "--latency-msec=20"},
        "/dev/null", {}, dir_ / "keeper.err");
    return true;
  }
  void stop() {
    endProcess(keeper_);
    endProcess(pid_);
  }
  // As a hung server: it takes connections and answers nothing.
  void pause() const { ::kill(pid_, SIGSTOP); }
  void resume() const { ::kill(pid_, SIGCONT); }
  pid_t pid() const { return pid_; }

  // Runs pactl against this server; its output.
  std::string pactl(const std::string &arguments) const {
    const auto out = dir_ / ("pactl-" + std::to_string(++commands_));
    const std::string command =
        "PULSE_SERVER=" + address() + " timeout 10 pactl " + arguments + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = wholeFile(out);
    return status == 0 ? text : "pactl failed: " + text;
  }
  bool answers() const { return pactl("info").rfind("pactl failed", 0) != 0; }

  std::string log() const { return wholeFile(dir_ / "server.log.err"); }

private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  pid_t keeper_ = -1;  // the recorder that keeps the sink's steps small
  mutable int commands_ = 0;
};

// Records a sink's monitor of `server` into `file`, raw 16-bit stereo at 22,050 Hz, from its start
// to its end. A small latency keeps the recording close behind the sink.
class SoundRecorder {
public:
  SoundRecorder(const SoundServer &server, std::filesystem::path file, const std::string &sink = "null")
      : file_(std::move(file)) {
    pid_ = spawnProcess({"parec", "--server=" + server.address(), "--device=" + sink + ".monitor",
                         "--format=s16le", "--rate=22050", "--channels=2", "--raw", "--latency-msec=20"},
                        file_);
  }
  ~SoundRecorder() { endProcess(pid_); }
  SoundRecorder(const SoundRecorder &) = delete;
  SoundRecorder &operator=(const SoundRecorder &) = delete;

  // Waits until the recorder writes (the sink's silence at first).
  bool waitUntilRecording() const {
    return waitFor([this] { return bytes() >= 4096; });
  }
  std::uintmax_t bytes() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    return ec ? 0 : size;
  }
  std::string contents() const { return wholeFile(file_); }

private:
  std::filesystem::path file_;
  pid_t pid_ = -1;
};

// No server and no device: the sound server's socket leads nowhere, and ALSA has no default
// device. Puts the previous settings back when it goes.
class NoSoundOutput {
public:
  explicit NoSoundOutput(const std::filesystem::path &dir) {
    std::filesystem::create_directories(dir);
    const auto config = dir / "no-default-device.conf";
    std::ofstream(config) << "# no pcm.default here\n";
    keep("PULSE_SERVER");
    keep("ALSA_CONFIG_PATH");
    setenv("PULSE_SERVER", ("unix:" + (dir / "nobody-listens").string()).c_str(), 1);
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  }
  ~NoSoundOutput() {
    for (const auto &[name, value] : kept_) {
      if (value.has_value())
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  NoSoundOutput(const NoSoundOutput &) = delete;
  NoSoundOutput &operator=(const NoSoundOutput &) = delete;

private:
  void keep(const char *name) {
    const char *value = std::getenv(name);
    kept_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

}  // namespace pendrel::test
