// paint_watch: starts a program on an X display and watches, through the X server's DAMAGE
// extension, when the server draws into the program's windows. It reports:
//   - start-up: from just before the program is started to the end of the first frame the server
//     draws for it (the last damage of the first burst of damage);
//   - per second of the wall clock, after a warm-up: how late after the whole second the frame of
//     that second was complete, as the X server shows it; seconds without a frame (skipped) and
//     seconds with more than one (repeated or extra paints).
//
//   paint_watch [--seconds N] [--warmup N] [--pid-file FILE] [--log FILE] -- program [args...]
//
// The display is $DISPLAY. Every top-level window created after the start is watched (each
// program under test has an X server of its own). The program gets SIGTERM when the time is up.
// A frame is a burst of damage events less than BurstGapMs apart; its time is that of its last
// event, as received here (CLOCK_REALTIME). The X server's own timestamp of the event is kept
// beside it. Output: one line "key value" per figure on standard output.
#include <X11/extensions/damagewire.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>
#include <signal.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double BurstGapMs = 40.0;

// Wire forms of the DAMAGE requests and event used here (damageproto.h).
struct QueryVersionRequest {
  uint8_t majorOpcode;
  uint8_t minorOpcode;
  uint16_t length;
  uint32_t majorVersion;
  uint32_t minorVersion;
};
static_assert(sizeof(QueryVersionRequest) == 12);

struct CreateRequest {
  uint8_t majorOpcode;
  uint8_t minorOpcode;
  uint16_t length;
  uint32_t damage;
  uint32_t drawable;
  uint8_t level;
  uint8_t pad1;
  uint16_t pad2;
};
static_assert(sizeof(CreateRequest) == 16);

struct NotifyEvent {
  uint8_t responseType;
  uint8_t level;
  uint16_t sequence;
  uint32_t drawable;
  uint32_t damage;
  uint32_t timestamp;
  int16_t x, y;
  uint16_t width, height;
  int16_t gx, gy;
  uint16_t gwidth, gheight;
};
static_assert(sizeof(NotifyEvent) == 32);

xcb_extension_t damageExtension = {DAMAGE_NAME, 0};

double nowMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Sends one DAMAGE request; `flags` as for xcb_send_request (XCB_REQUEST_CHECKED or 0).
unsigned sendDamageRequest(xcb_connection_t *c, uint8_t opcode, void *body, size_t size, bool hasReply,
                           int flags) {
  xcb_protocol_request_t request{};
  request.count = 2;
  request.ext = &damageExtension;
  request.opcode = opcode;
  request.isvoid = hasReply ? 0 : 1;
  iovec parts[4];
  parts[2].iov_base = body;
  parts[2].iov_len = size;
  parts[3].iov_base = nullptr;
  parts[3].iov_len = (-size) & 3;
  return xcb_send_request(c, flags, parts + 2, &request);
}

bool negotiateDamage(xcb_connection_t *c, const xcb_query_extension_reply_t *extension) {
  QueryVersionRequest body{};
  body.majorOpcode = extension->major_opcode;
  body.minorOpcode = X_DamageQueryVersion;
  body.majorVersion = DAMAGE_MAJOR;
  body.minorVersion = DAMAGE_MINOR;
  const unsigned sequence =
      sendDamageRequest(c, X_DamageQueryVersion, &body, sizeof body, true, XCB_REQUEST_CHECKED);
  xcb_generic_error_t *error = nullptr;
  void *reply = xcb_wait_for_reply(c, sequence, &error);
  const bool ok = reply != nullptr && error == nullptr;
  std::free(reply);
  std::free(error);
  return ok;
}

void watchWindow(xcb_connection_t *c, const xcb_query_extension_reply_t *extension, xcb_window_t window) {
  CreateRequest body{};
  body.majorOpcode = extension->major_opcode;
  body.minorOpcode = X_DamageCreate;
  body.damage = xcb_generate_id(c);
  body.drawable = window;
  body.level = XDamageReportRawRectangles;
  // Unchecked: a window that is gone again before the request arrives only gives an error event.
  sendDamageRequest(c, X_DamageCreate, &body, sizeof body, false, 0);
  xcb_flush(c);
}

struct Damage {
  double receivedMs;  // CLOCK_REALTIME when received
  double serverMs;    // the server's timestamp, on CLOCK_REALTIME
};

struct Burst {
  double firstMs;
  double lastMs;
  double lastServerMs;
};

std::vector<Burst> bursts(const std::vector<Damage> &damage) {
  std::vector<Burst> out;
  for (const Damage &d : damage) {
    if (!out.empty() && d.receivedMs - out.back().lastMs < BurstGapMs) {
      out.back().lastMs = d.receivedMs;
      out.back().lastServerMs = d.serverMs;
    } else {
      out.push_back({d.receivedMs, d.receivedMs, d.serverMs});
    }
  }
  return out;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty())
    return NAN;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void usage() {
  std::fprintf(stderr,
               "usage: paint_watch [--seconds N] [--warmup N] [--pid-file FILE] [--log FILE] -- "
               "program [args...]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char *argv[]) {
  double seconds = 10, warmup = 3;
  const char *pidFile = nullptr;
  const char *logFile = nullptr;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--")
      break;
    if (i + 1 >= argc)
      usage();
    if (arg == "--seconds")
      seconds = std::atof(argv[++i]);
    else if (arg == "--warmup")
      warmup = std::atof(argv[++i]);
    else if (arg == "--pid-file")
      pidFile = argv[++i];
    else if (arg == "--log")
      logFile = argv[++i];
    else
      usage();
  }
  if (i + 1 >= argc || seconds <= 0 || warmup < 0)
    usage();
  char **command = argv + i + 1;

  int screenNumber = 0;
  xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "paint_watch: cannot connect to the display\n");
    return 2;
  }
  const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &damageExtension);
  if (!extension || !extension->present || !negotiateDamage(c, extension)) {
    std::fprintf(stderr, "paint_watch: the X server has no DAMAGE extension\n");
    return 2;
  }
  const uint8_t damageNotify = static_cast<uint8_t>(extension->first_event + XDamageNotify);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int s = 0; s < screenNumber; ++s)
    xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_void_cookie_t selected = xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
  if (xcb_generic_error_t *error = xcb_request_check(c, selected)) {
    std::fprintf(stderr, "paint_watch: cannot watch the root window (error %d)\n", error->error_code);
    return 2;
  }

  // X server time is milliseconds of its monotonic clock: the offset maps it to the wall clock.
  const double serverToWall = nowMs(CLOCK_REALTIME) - nowMs(CLOCK_MONOTONIC);

  const double startMs = nowMs(CLOCK_REALTIME);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("paint_watch: fork");
    return 2;
  }
  if (child == 0) {
    setsid();
    execvp(command[0], command);
    std::fprintf(stderr, "paint_watch: cannot start %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  if (pidFile) {
    if (FILE *f = std::fopen(pidFile, "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(child));
      std::fclose(f);
    }
  }

  std::vector<Damage> damage;
  damage.reserve(static_cast<size_t>(seconds + warmup + 10) * 16);
  const int fd = xcb_get_file_descriptor(c);
  double firstPaintMs = -1;  // first damage event: the start-up's end is the end of its burst
  double endMs = -1;
  bool childEnded = false;
  int childStatus = 0;
  while (true) {
    const double now = nowMs(CLOCK_REALTIME);
    if (endMs < 0 && now - startMs > 30000.0 && firstPaintMs < 0)
      break;  // nothing was ever drawn
    if (endMs > 0 && now >= endMs)
      break;
    if (!childEnded && waitpid(child, &childStatus, WNOHANG) == child) {
      childEnded = true;
      break;
    }
    pollfd p{fd, POLLIN, 0};
    const double timeout = endMs > 0 ? endMs - now : 200.0;
    poll(&p, 1, static_cast<int>(std::ceil(std::min(timeout, 200.0))));
    while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
        if (created->parent == root)
          watchWindow(c, extension, created->window);
      } else if (type == damageNotify) {
        const auto *notify = reinterpret_cast<NotifyEvent *>(event);
        const double received = nowMs(CLOCK_REALTIME);
        damage.push_back({received, notify->timestamp + serverToWall});
        if (firstPaintMs < 0) {
          firstPaintMs = received;
          endMs = firstPaintMs + (warmup + seconds) * 1000.0;
        }
      }
      std::free(event);
    }
    if (xcb_connection_has_error(c))
      break;
  }

  if (!childEnded) {
    kill(child, SIGTERM);
    for (int k = 0; k < 50 && waitpid(child, &childStatus, WNOHANG) != child; ++k)
      usleep(100000);
    if (waitpid(child, &childStatus, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, &childStatus, 0);
    }
  }
  xcb_disconnect(c);

  if (damage.empty()) {
    std::fprintf(stderr, "paint_watch: the program never drew anything\n");
    return 1;
  }
  const std::vector<Burst> frames = bursts(damage);
  std::printf("startup_ms %.1f\n", frames.front().lastMs - startMs);

  // Per whole second of the wall clock after the warm-up: the frames that began in it.
  const double fromMs = std::ceil((firstPaintMs + warmup * 1000.0) / 1000.0) * 1000.0;
  const double toMs = std::floor(std::min(endMs, damage.back().receivedMs + 1.0) / 1000.0) * 1000.0;
  std::map<long long, std::vector<const Burst *>> perSecond;
  for (long long s = static_cast<long long>(fromMs / 1000.0); s < static_cast<long long>(toMs / 1000.0); ++s)
    perSecond[s];
  for (const Burst &b : frames) {
    const auto s = static_cast<long long>(std::floor(b.firstMs / 1000.0));
    if (auto it = perSecond.find(s); it != perSecond.end())
      it->second.push_back(&b);
  }
  std::vector<double> lags, serverLags;
  int skipped = 0, repeated = 0;
  FILE *log = logFile ? std::fopen(logFile, "w") : nullptr;
  for (const auto &[second, list] : perSecond) {
    if (list.empty()) {
      ++skipped;
      if (log)
        std::fprintf(log, "%lld none\n", second);
      continue;
    }
    if (list.size() > 1)
      repeated += static_cast<int>(list.size() - 1);
    const Burst &b = *list.front();
    lags.push_back(b.lastMs - static_cast<double>(second) * 1000.0);
    serverLags.push_back(b.lastServerMs - static_cast<double>(second) * 1000.0);
    if (log)
      for (const Burst *x : list)
        std::fprintf(log, "%lld %.3f %.3f %.3f\n", second, x->firstMs - second * 1000.0,
                     x->lastMs - second * 1000.0, x->lastServerMs - second * 1000.0);
  }
  if (log)
    std::fclose(log);
  std::printf("seconds %zu\n", perSecond.size());
  std::printf("skipped %d\n", skipped);
  std::printf("repeated %d\n", repeated);
  std::printf("lag_median_ms %.1f\n", percentile(lags, 0.5));
  std::printf("lag_p95_ms %.1f\n", percentile(lags, 0.95));
  std::printf("lag_max_ms %.1f\n", lags.empty() ? NAN : *std::max_element(lags.begin(), lags.end()));
  std::printf("server_lag_median_ms %.1f\n", percentile(serverLags, 0.5));
  std::printf("server_lag_max_ms %.1f\n",
              serverLags.empty() ? NAN : *std::max_element(serverLags.begin(), serverLags.end()));
  if (childEnded)
    std::printf("ended_early 1\n");
  return childEnded ? 1 : 0;
}
