/*
 * Runs the accessibility bus connection on one thread and passes work both ways between it and the
 * window thread. Signals from the window thread are queued under a lock, an eventfd write wakes
 * the poll loop, and the loop sends them. Incoming calls travel the other way: the sd-bus callback
 * posts a task to the window thread and blocks until it is answered or cancelled, so the two
 * threads take turns on the bus. Stopping sets a flag, wakes the loop and cancels the queued calls
 * before it joins the thread.
 */
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/accessibility/atspi_bridge.h"
#include "platform/accessibility/atspi_internal.h"
#include "platform/window/message.h"

namespace platform::a11y {
namespace {

constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";

// Closing through sd_bus_flush_close_unref sends what is still queued before the bus goes away.
struct BusFree {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusFree>;

struct MessageFree {
  void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using MessagePtr = std::unique_ptr<sd_bus_message, MessageFree>;

// A call handed to the window thread. The connection's thread waits for it; when the window
// thread does not take it up in time (or the process is ending) the call is given up, and a late
// task then finds it cancelled and leaves the bus alone.
struct WindowCall {
  // A call moves from kQueued to kRunning to kDone, or from kQueued to kCancelled. A running call
  // is never cancelled, because the window thread is then using the message.
  enum class State { kQueued, kRunning, kDone, kCancelled };
  std::mutex mu;
  std::condition_variable cv;
  State state = State::kQueued;
  int result = 0;
};

class Connection {
 public:
  ~Connection() { Stop(); }

  void Start() {
    std::lock_guard lock(startMu_);
    if (started_) return;
    // Set before the checks below, so a start that is turned off or gets no eventfd is not tried
    // again.
    started_ = true;
    if (const char* off = std::getenv("MOSARO_ACCESSIBILITY"); off && std::strcmp(off, "0") == 0) return;
    // Non-blocking, so neither a write by the window thread nor a read by the loop can stall on
    // it.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return;
    thread_ = std::thread([this] { Run(); });
  }

  void Stop() {
    {
      std::lock_guard lock(mu_);
      // The flag must be set before CancelCalls copies the list: OnWindowThread tests it under the
      // same lock, so a call is either in the list already or refused.
      stopping_ = true;
    }
    Wake();
    CancelCalls();
    // Joining before the close keeps the descriptor valid for as long as the loop polls it. A
    // second Stop finds nothing to join or close.
    if (thread_.joinable()) thread_.join();
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;
    registered_ = false;
  }

  bool Registered() const { return registered_; }

  void Queue(std::vector<SignalOut> signals) {
    // Before registration and after the loop ends nobody empties the queue, so signals are dropped
    // here instead of piling up.
    if (!registered_) return;
    {
      std::lock_guard lock(mu_);
      for (SignalOut& s : signals) signals_.push_back(std::move(s));
    }
    Wake();
  }

 private:
  void Wake() {
    if (wakeFd_ >= 0) {
      std::uint64_t one = 1;
      [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
    }
  }

  void Run() {
    BusPtr bus = Connect();
    if (!bus) return;
    // Only borrowed: the local pointer owns the bus, so bus_ is cleared on the way out before the
    // bus is closed.
    bus_ = bus.get();
    // The registry may still be starting (it is started on first use): a few tries a second apart.
    bool registered = false;
    for (int attempt = 0; attempt < 5 && !registered && !Stopping(); ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
      registered = Register();
    }
    if (!registered) {
      bus_ = nullptr;
      return;
    }
    registered_ = true;
    Loop();
    registered_ = false;
    bus_ = nullptr;
  }

  // The accessibility bus's address: AT_SPI_BUS_ADDRESS, else asked of org.a11y.Bus on the session
  // bus when that name has an owner (never started on our behalf).
  static std::string BusAddress() {
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address && *address) return address;
    // Without this test sd_bus_open_user could fall back to the user's runtime directory and find
    // a bus the environment did not name.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return {};
    sd_bus* raw = nullptr;
    if (sd_bus_open_user(&raw) < 0) return {};
    BusPtr session(raw);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // An int and not a bool, because sd-bus writes a whole int for type "b".
    int has = 0;
    if (sd_bus_call_method(session.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", &error, &reply, "s", "org.a11y.Bus") >= 0)
      sd_bus_message_read(reply, "b", &has);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (!has) return {};
    reply = nullptr;
    std::string address;
    const char* text = nullptr;
    if (sd_bus_call_method(session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", &error, &reply,
                           "") >= 0 &&
        sd_bus_message_read(reply, "s", &text) >= 0 && text)
      address = text;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return address;
  }

  static BusPtr Connect() {
    std::string address = BusAddress();
    if (address.empty()) return nullptr;
    sd_bus* raw = nullptr;
    if (sd_bus_new(&raw) < 0) return nullptr;
    BusPtr bus(raw);
    // Being a bus client makes sd-bus send the Hello call, which gives the connection the unique
    // name Register needs.
    if (sd_bus_set_address(raw, address.c_str()) < 0 || sd_bus_set_bus_client(raw, 1) < 0 || sd_bus_start(raw) < 0)
      return nullptr;
    return bus;
  }

  bool Stopping() {
    std::lock_guard lock(mu_);
    return stopping_;
  }

  // Publishes the objects (once) and embeds the application in the registry.
  bool Register() {
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus_, &unique) < 0 || !unique) return false;
    Identity().uniqueName = unique;
    // Register is retried, and the flag keeps a later attempt from installing the handlers twice.
    if (!published_) {
      // A fallback handler covers the whole subtree under this path, so objects need no
      // registration of their own; the path in each call tells which one is meant.
      if (sd_bus_add_fallback(bus_, nullptr, "/org/a11y/atspi/accessible", &Connection::OnCall, this) < 0) return false;
      if (sd_bus_add_object(bus_, nullptr, "/org/a11y/atspi/cache", &Connection::OnCache, this) < 0) return false;
      published_ = true;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus_, "org.a11y.atspi.Registry", kRootPath, "org.a11y.atspi.Socket", "Embed", &error,
                               &reply, "(so)", unique, kRootPath);
    const char* name = nullptr;
    const char* path = nullptr;
    // A reply that cannot be read still counts as registered; the root reference then keeps its
    // initial value and the application reports a null parent.
    if (r >= 0 && sd_bus_message_read(reply, "(so)", &name, &path) >= 0 && name && path)
      Identity().registryRoot = BusRef{name, path};
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return r >= 0;
  }

  void Loop() {
    for (;;) {
      {
        std::lock_guard lock(mu_);
        if (stopping_) return;
      }
      // Handles one piece of work per turn until none is left, since poll would not report
      // messages sd-bus has already read into its own queue.
      while (sd_bus_process(bus_, nullptr) > 0) {
      }
      Flush();
      pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0}, {wakeFd_, POLLIN, 0}};
      std::uint64_t usec = 0;
      int timeout = -1;
      // The deadline from sd-bus is an absolute time; it is not converted, the loop just wakes
      // every 50 ms while one is set. With none it sleeps until the bus or the eventfd has
      // something.
      if (sd_bus_get_timeout(bus_, &usec) > 0 && usec != UINT64_MAX) timeout = 50;
      if (poll(fds, 2, timeout) < 0 && errno != EINTR) return;
      if (fds[1].revents & POLLIN) {
        // One read resets the eventfd's counter, so several Wake calls cost a single extra turn.
        std::uint64_t n = 0;
        [[maybe_unused]] ssize_t got = read(wakeFd_, &n, sizeof n);
      }
      if (fds[0].revents & (POLLHUP | POLLERR)) return;
    }
  }

  // Sends the queued signals.
  void Flush() {
    std::deque<SignalOut> pending;
    {
      std::lock_guard lock(mu_);
      // Swapping the queue out keeps the lock short: the window thread can go on queueing while
      // these are sent.
      pending.swap(signals_);
    }
    for (const SignalOut& s : pending) Emit(s);
    if (!pending.empty()) sd_bus_flush(bus_);
  }

  void Emit(const SignalOut& s) {
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_signal(bus_, &raw, s.path.c_str(), s.iface.c_str(), s.member.c_str()) < 0) return;
    MessagePtr m(raw);
    if (sd_bus_message_append(raw, "sii", s.detail.c_str(), s.detail1, s.detail2) < 0) return;
    int r = 0;
    // 'r' is this program's own mark for an object reference and is sent as a "(so)" variant; the
    // other marks match their D-Bus type letters.
    switch (s.dataType) {
      case 's': r = sd_bus_message_append(raw, "v", "s", s.dataText.c_str()); break;
      case 'd': r = sd_bus_message_append(raw, "v", "d", s.dataDouble); break;
      case 'r': r = sd_bus_message_append(raw, "v", "(so)", s.dataRef.name.c_str(), s.dataRef.path.c_str()); break;
      default: r = sd_bus_message_append(raw, "v", "i", s.dataInt); break;
    }
    if (r < 0 || sd_bus_message_append(raw, "a{sv}", 0) < 0) return;
    sd_bus_send(bus_, raw, nullptr);
  }

  // Every call on an accessible object is answered on the window thread.
  static int OnCall(sd_bus_message* m, void* self, sd_bus_error*) {
    if (!sd_bus_message_is_method_call(m, nullptr, nullptr)) return 0;
    return static_cast<Connection*>(self)->OnWindowThread(m);
  }

  // Clients ask for a cache of our objects first; we keep none and answer an empty one, so they
  // ask each object as they need it.
  static int OnCache(sd_bus_message* m, void*, sd_bus_error*) {
    if (!sd_bus_message_is_method_call(m, "org.a11y.atspi.Cache", "GetItems")) return 0;
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_return(m, &raw) < 0) return -ENOMEM;
    MessagePtr reply(raw);
    if (sd_bus_message_open_container(raw, 'a', "((so)(so)(so)iiassusau)") < 0 ||
        sd_bus_message_close_container(raw) < 0)
      return -ENOMEM;
    sd_bus_send(nullptr, raw, nullptr);
    return 1;
  }

  int OnWindowThread(sd_bus_message* m) {
    auto call = std::make_shared<WindowCall>();
    // This reference keeps the message alive while the window thread reads it; it is released
    // below, after Wait has returned.
    sd_bus_message_ref(m);
    {
      std::lock_guard lock(mu_);
      if (stopping_) {
        sd_bus_message_unref(m);
        return 0;
      }
      calls_.push_back(call);
    }
    // The task shares ownership of the call, so a late task can still read its state. It must test
    // that state before touching the message, which may be gone by then.
    PostWindowThreadTask([call, m] {
      {
        std::lock_guard lock(call->mu);
        if (call->state == WindowCall::State::kCancelled) return;
        call->state = WindowCall::State::kRunning;
      }
      int result = AnswerCall(m);
      std::lock_guard lock(call->mu);
      call->result = result;
      call->state = WindowCall::State::kDone;
      call->cv.notify_all();
    });
    int result = Wait(*call);
    {
      std::lock_guard lock(mu_);
      std::erase(calls_, call);
    }
    sd_bus_message_unref(m);
    return result;
  }

  // Waits up to ten seconds for the window thread to take the call up, then for as long as it runs.
  int Wait(WindowCall& call) {
    std::unique_lock lock(call.mu);
    call.cv.wait_for(lock, std::chrono::seconds(10), [&] { return call.state != WindowCall::State::kQueued; });
    // Cancelling under the call's lock settles the race with the task: whichever takes the lock
    // first decides. Returning 0 leaves the answer to sd-bus.
    if (call.state == WindowCall::State::kQueued) {
      call.state = WindowCall::State::kCancelled;
      return 0;
    }
    call.cv.wait(lock, [&] {
      return call.state == WindowCall::State::kDone || call.state == WindowCall::State::kCancelled;
    });
    return call.state == WindowCall::State::kDone ? call.result : 0;
  }

  void CancelCalls() {
    std::vector<std::shared_ptr<WindowCall>> calls;
    {
      std::lock_guard lock(mu_);
      // Copied so that mu_ and a call's own lock are never held together.
      calls = calls_;
    }
    for (auto& call : calls) {
      std::lock_guard lock(call->mu);
      if (call->state == WindowCall::State::kQueued) call->state = WindowCall::State::kCancelled;
      call->cv.notify_all();
    }
  }

  std::mutex startMu_;
  bool started_ = false;
  std::thread thread_;
  int wakeFd_ = -1;
  std::atomic<bool> registered_{false};
  sd_bus* bus_ = nullptr;  // the connection's thread's, lent to the window thread during a call
  bool published_ = false;
  // Guards stopping_, signals_ and calls_, which both threads touch.
  std::mutex mu_;
  bool stopping_ = false;
  std::deque<SignalOut> signals_;
  std::vector<std::shared_ptr<WindowCall>> calls_;
};

Connection& TheConnection() {
  static Connection c;
  return c;
}

}  // namespace

BridgeIdentity& Identity() {
  static BridgeIdentity identity;
  return identity;
}

void StartAtspiBridge() { TheConnection().Start(); }
void StopAtspiBridge() { TheConnection().Stop(); }
bool AtspiBridgeRegistered() { return TheConnection().Registered(); }
void SendSignals(std::vector<SignalOut> signals) { TheConnection().Queue(std::move(signals)); }

}  // namespace platform::a11y
