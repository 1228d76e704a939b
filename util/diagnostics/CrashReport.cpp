// Crash watch and crash handlers. The crashing thread may be inside a signal handler, so it does
// only async-signal-safe things: it captures its stack into a static buffer, posts a semaphore and
// polls another. Everything that allocates, resolves symbols or touches files happens on the watch
// thread, which is started at start-up while the process is still healthy.
#include "util/diagnostics/CrashReport.h"

#include <execinfo.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "util/diagnostics/CrashReportSymbols.h"

namespace brennic {
namespace {

constexpr int kMaxFrames = 65535;
// Big enough for the unwinder and sanitizer-instrumented code on the way to the semaphore.
constexpr size_t kSignalStackBytes = size_t{256} << 10;
// How long a crashing thread waits for its report: a watch thread stuck behind a lock that the
// crashing thread holds must not turn a crash into a hang.
constexpr int kReportWaitMs = 60000;

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void* g_frames[kMaxFrames];
int g_frame_count = 0;
int g_frame_first = 0;
// The instruction that faulted, when a signal told us: its frame is resolved as it stands, not as
// a return address (a fault on a function's first instruction must not name the one before).
void* g_fault_pc = nullptr;
std::atomic<int32_t> g_state{static_cast<int32_t>(CrashState::Idle)};
// The first crashing thread claims the report; the state turns Pending once its stack is taken.
std::atomic<bool> g_claimed{false};
std::atomic<bool> g_watch_running{false};
std::atomic<CrashLogCallback> g_callback{nullptr};
sem_t g_wake;
sem_t g_done;

struct Config {
    std::timed_mutex text_mutex;  // timed: the crashing thread may have died holding it
    std::string text;
    std::mutex folder_mutex;
    std::string logs_folder;
    std::mutex thread_mutex;
    std::thread watch;
};
// Never destroyed: handlers and the exit handler may run while other globals are torn down.
Config& config() {
    static Config* c = new Config;
    return *c;
}

void sleep_ms(long ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// Fills out with the stack and returns the count; *first is the position of this routine's
// caller, where the report begins (the frames before it belong to the capture itself).
[[gnu::noinline]] int capture_stack(void** out, int max, int* first) {
    void* caller = __builtin_return_address(0);
    const int count = backtrace(out, max);
    *first = 0;
    for (int i = 0; i < count && i < 8; ++i)
        if (out[i] == caller) {
            *first = i;
            break;
        }
    return count;
}

std::string crash_text_for_report() {
    Config& c = config();
    std::unique_lock<std::timed_mutex> lock(c.text_mutex, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::seconds(2))) return {};
    return c.text;
}

void write_report() {
    const std::string path = crash_report_path();
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::out | std::ios::trunc | std::ios::binary);
        if (out) {
            const std::string text = crash_text_for_report();
            if (!text.empty()) {
                out << text << '\n';
                out.flush();
            }
            CrashSymbolizer symbols;
            for (int i = g_frame_first; i < g_frame_count; ++i) {
                if (i > g_frame_first) out << '\n';
                const CrashFrame frame = symbols.resolve(g_frames[i], g_frames[i] != g_fault_pc);
                out << format_crash_frame(static_cast<size_t>(i - g_frame_first), frame);
            }
            out.close();
            if (!out || std::rename(temp.c_str(), path.c_str()) != 0) std::remove(temp.c_str());
        }
    }
    if (CrashLogCallback callback = g_callback.load()) callback(path);
}

void crash_watch_thread() {
    while (sem_wait(&g_wake) != 0 && errno == EINTR) {
    }
    if (g_state.load() == static_cast<int32_t>(CrashState::Pending)) write_report();
    g_state.store(static_cast<int32_t>(CrashState::Done));
    sem_post(&g_done);
}

void* fault_pc_of(void* context) {
    if (!context) return nullptr;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

void report_crash_at(void* fault_pc);

extern "C" void on_fatal_signal(int sig, siginfo_t*, void* context) {
    const int saved_errno = errno;
    report_crash_at(fault_pc_of(context));
    // End the process by the same signal, so its exit status still tells what happened: with the
    // default action restored, the re-raised signal (or the fault, re-executed) terminates it.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
    errno = saved_errno;
}

}  // namespace

void set_crash_logs_folder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(config().folder_mutex);
    config().logs_folder = folder;
}

void set_crash_log_callback(CrashLogCallback callback) { g_callback.store(callback); }

void set_crash_text(const std::string& text) {
    Config& c = config();
    std::lock_guard<std::timed_mutex> lock(c.text_mutex);
    if (g_state.load() == static_cast<int32_t>(CrashState::Idle) && !g_claimed.load()) c.text = text;
}

CrashState crash_state() { return static_cast<CrashState>(g_state.load()); }

void start_crash_watch() {
    Config& c = config();
    std::lock_guard<std::mutex> lock(c.thread_mutex);
    if (g_watch_running.load() || c.watch.joinable()) return;
    sem_init(&g_wake, 0, 0);
    sem_init(&g_done, 0, 0);
    c.watch = std::thread(crash_watch_thread);
    g_watch_running.store(true);
}

bool install_crash_signal_stack() {
    void* mem = mmap(nullptr, kSignalStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) return false;
    stack_t ss{};
    ss.ss_sp = mem;
    ss.ss_size = kSignalStackBytes;
    if (sigaltstack(&ss, nullptr) != 0) {
        munmap(mem, kSignalStackBytes);
        return false;
    }
    // The stack stays mapped for the thread's life; a thread's alternate stack is never freed.
    return true;
}

void install_crash_handlers() {
    // The first backtrace loads the unwinder library, which must not happen inside a handler.
    // Asked for no frames, it loads the library and walks nothing: a walk would read the
    // program's unwind tables, and the kernel would map hundreds of kB of them for a start that
    // never crashes.
    void* warm_up[1];
    backtrace(warm_up, 0);
    install_crash_signal_stack();
    struct sigaction sa {};
    sa.sa_sigaction = on_fatal_signal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
    std::set_terminate(&crash_signal_handler);
    static std::once_flag exit_handler;
    std::call_once(exit_handler, [] { std::atexit(&crash_watch_shutdown); });
}

void start_crash_reporter(const std::string& logs_folder, CrashLogCallback on_report_written) {
    set_crash_logs_folder(logs_folder);
    set_crash_log_callback(on_report_written);
    start_crash_watch();
    install_crash_handlers();
}

namespace {
void report_crash_at(void* fault_pc) {
    if (g_state.load() != static_cast<int32_t>(CrashState::Idle) || !g_watch_running.load()) return;
    if (g_claimed.exchange(true)) return;
    g_fault_pc = fault_pc;
    g_frame_count = capture_stack(g_frames, kMaxFrames, &g_frame_first);
    int32_t idle = static_cast<int32_t>(CrashState::Idle);
    if (!g_state.compare_exchange_strong(idle, static_cast<int32_t>(CrashState::Pending))) return;
    sem_post(&g_wake);
    for (int waited = 0; waited < kReportWaitMs; waited += 5) {
        if (sem_trywait(&g_done) == 0) return;
        sleep_ms(5);
    }
}
}  // namespace

void report_crash() { report_crash_at(nullptr); }

void crash_signal_handler() {
    report_crash();
    std::abort();
}

void crash_watch_shutdown() {
    int32_t idle = static_cast<int32_t>(CrashState::Idle);
    g_state.compare_exchange_strong(idle, static_cast<int32_t>(CrashState::Shutdown));
    Config& c = config();
    std::lock_guard<std::mutex> lock(c.thread_mutex);
    if (!c.watch.joinable()) return;
    // A report in progress posts nothing more; a shutdown needs the wake-up.
    if (idle == static_cast<int32_t>(CrashState::Idle)) sem_post(&g_wake);
    c.watch.join();
    g_watch_running.store(false);
}

std::string crash_report_path() {
    char stamp[32] = "";
    const time_t now = time(nullptr);
    struct tm local {};
    if (localtime_r(&now, &local)) strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);

    std::string name(kCrashReportNamePattern);
    const std::string_view token = "{timestamp}";
    for (size_t at = name.find(token); at != std::string::npos; at = name.find(token, at)) {
        name.replace(at, token.size(), stamp);
        at += std::char_traits<char>::length(stamp);
    }

    std::string folder;
    {
        std::lock_guard<std::mutex> lock(config().folder_mutex);
        folder = config().logs_folder;
    }
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace brennic
