// Runs a program under the X server of $DISPLAY and measures it from outside:
//
//   window_probe [--settle S] [--idle S] [--keys N] [--path KEYS] [--key KEYS]
//                -- program [args...]
//
// - window mapped: from the start of the program to the X server's MapNotify
//   for its first top-level window;
// - first frame: to the first "frame <time>" line the program writes to
//   standard error (QUORVEL_LATENCY_LOG, or sdl_floor);
// - then waits --settle seconds (the start-up screen) and, over --idle
//   seconds, counts the CPU time and the wake-ups (context switches of all
//   its threads) of the program while it waits for a key;
// - --path: after the settle time, keys sent one every 500 ms to reach the
//   screen to measure (X key names, comma-separated: "Down,Return,Return");
// - key to frame: sends --keys presses of --key (default Down) to the
//   window, one every 300 ms, each timed from sending its last key to the
//   next frame line (--key "w,a,g,e,Return" types a word and submits it);
// - peak memory: the program's peak resident set.
// Prints one "name: value" line per figure and ends the program.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Now() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

pid_t gChild = 0;
int gErr = -1;             // the program's standard error
std::string gPartial;
std::vector<double> gFrames;

// Reads what the program wrote, waiting up to `secs`; records frame times.
void ReadErr(double secs) {
    struct pollfd p{gErr, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(secs * 1000)) <= 0) return;
    char buf[4096];
    ssize_t n = read(gErr, buf, sizeof buf);
    if (n <= 0) return;
    gPartial.append(buf, n);
    size_t at;
    while ((at = gPartial.find('\n')) != std::string::npos) {
        std::string line = gPartial.substr(0, at);
        gPartial.erase(0, at + 1);
        if (line.rfind("frame ", 0) == 0) gFrames.push_back(std::atof(line.c_str() + 6));
    }
}

// Waits for the next frame line after `since`, up to `secs`; its time or -1.
double NextFrame(double since, double secs) {
    double end = Now() + secs;
    for (;;) {
        for (double t : gFrames)
            if (t >= since) return t;
        double left = end - Now();
        if (left <= 0) return -1;
        ReadErr(left);
    }
}

void Drain(double secs) {
    double end = Now() + secs;
    while (Now() < end) ReadErr(end - Now());
}

long CpuTicks(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream in(s.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

long ContextSwitches(pid_t pid) {
    long total = 0;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + e->d_name + "/status");
        std::string key;
        long value;
        while (f >> key) {
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                f >> value;
                total += value;
            }
        }
    }
    closedir(d);
    return total;
}

std::string ProcStatus(pid_t pid, const std::string& key) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return line.substr(key.size() + 1);
    return "?";
}

void SendKey(Display* dpy, Window w, KeySym sym) {
    XKeyEvent k{};
    k.display = dpy;
    k.window = w;
    k.root = DefaultRootWindow(dpy);
    k.subwindow = None;
    k.time = CurrentTime;
    k.same_screen = True;
    k.keycode = XKeysymToKeycode(dpy, sym);
    k.type = KeyPress;
    XSendEvent(dpy, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&k));
    k.type = KeyRelease;
    XSendEvent(dpy, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&k));
    XFlush(dpy);
}

[[noreturn]] void Stop(int status) {
    if (gChild > 0) {
        kill(gChild, SIGTERM);
        waitpid(gChild, nullptr, 0);
    }
    std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    double settle = 5, idle = 10;
    int keys = 6;
    std::vector<KeySym> path, measured = {XK_Down};
    auto keyList = [](const char* text) {
        std::vector<KeySym> out;
        std::string all = text, name;
        std::istringstream in(all);
        while (std::getline(in, name, ','))
            if (KeySym k = XStringToKeysym(name.c_str()); k != NoSymbol) out.push_back(k);
        return out;
    };
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) break;
        if (!std::strcmp(argv[i], "--settle")) settle = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--idle")) idle = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--keys")) keys = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--path")) path = keyList(argv[++i]);
        else if (!std::strcmp(argv[i], "--key")) measured = keyList(argv[++i]);
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: window_probe [--settle S] [--idle S] [--keys N] [--path KEYS] [--key KEYS] "
                     "-- program [args...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "window_probe: cannot open the display\n");
        return 2;
    }
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 2;
    double start = Now();
    gChild = fork();
    if (gChild == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execvp(argv[i + 1], argv + i + 1);
        _exit(127);
    }
    close(pipeFds[1]);
    gErr = pipeFds[0];

    // The map time comes from the X server's event itself.
    Window window = 0;
    double mapped = -1;
    int xfd = ConnectionNumber(dpy);
    while (mapped < 0) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect) {
                mapped = Now();
                window = e.xmap.window;
                break;
            }
        }
        if (mapped >= 0) break;
        if (Now() - start > 20) {
            std::fprintf(stderr, "window_probe: no window within 20 s\n");
            Stop(1);
        }
        struct pollfd p[2] = {{xfd, POLLIN, 0}, {gErr, POLLIN, 0}};
        poll(p, 2, 100);
        if (p[1].revents & POLLIN) ReadErr(0);
        int status;
        if (waitpid(gChild, &status, WNOHANG) == gChild) {
            gChild = 0;
            std::fprintf(stderr, "window_probe: the program ended before its window showed\n");
            return 1;
        }
    }
    std::printf("window mapped: %.1f ms\n", (mapped - start) * 1000);
    double first = NextFrame(start, 5);
    if (first > 0) std::printf("first frame: %.1f ms\n", (first - start) * 1000);

    Drain(settle);
    for (KeySym k : path) {
        SendKey(dpy, window, k);
        Drain(0.5);
    }
    long hz = sysconf(_SC_CLK_TCK);
    long c0 = CpuTicks(gChild), w0 = ContextSwitches(gChild);
    double t0 = Now();
    Drain(idle);
    long c1 = CpuTicks(gChild), w1 = ContextSwitches(gChild);
    double t1 = Now();
    std::printf("idle CPU: %.3f %% of a core\n", 100.0 * (c1 - c0) / hz / (t1 - t0));
    std::printf("idle wake-ups: %.1f a second\n", (w1 - w0) / (t1 - t0));

    std::vector<double> lat;
    for (int k = 0; k < keys; ++k) {
        for (size_t m = 0; m + 1 < measured.size(); ++m) {
            SendKey(dpy, window, measured[m]);
            Drain(0.05);
        }
        gFrames.clear();
        double sent = Now();
        SendKey(dpy, window, measured.back());
        double shown = NextFrame(sent, 1);
        if (shown > 0) lat.push_back((shown - sent) * 1000);
        Drain(0.3);
    }
    if (!lat.empty()) {
        double sum = 0, worst = 0;
        for (double l : lat) {
            sum += l;
            if (l > worst) worst = l;
        }
        std::printf("key to frame: mean %.2f ms, worst %.2f ms over %zu keys\n", sum / lat.size(), worst, lat.size());
    } else {
        std::printf("key to frame: no frame followed a key\n");
    }
    std::printf("peak memory: %s\n", ProcStatus(gChild, "VmHWM:").c_str());
    XCloseDisplay(dpy);
    Stop(0);
}
