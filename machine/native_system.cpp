// What the window host takes from Linux itself: the clocks, the free-memory
// figures, and files that need nothing more once written.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>

#include <fstream>
#include <string>

#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/system.h"
#include "machine/window_host.h"

void FreeMemory(long& arraySpace, long& stackSpace, long& stringSpace) {
    arraySpace = 0;
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long value;
    std::string unit;
    while (meminfo >> key >> value >> unit) {
        if (key == "MemAvailable:") {
            arraySpace = value * 1024;
            break;
        }
    }
    char here;
    struct rlimit rl;
    long limit = (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) ? static_cast<long>(rl.rlim_cur)
                                                                                         : 8L * 1024 * 1024;
    long used = gMachine.stackBase ? static_cast<long>(gMachine.stackBase - &here) : 0;
    stackSpace = limit - (used > 0 ? used : 0);
    struct mallinfo2 mi = mallinfo2();
    stringSpace = static_cast<long>(mi.fordblks);
}

double NativeSecondsSinceMidnight() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    time_t secs = tv.tv_sec;
    struct tm local;
    localtime_r(&secs, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + tv.tv_usec / 1e6;
}

double NativeSteadySecs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// A file on the disk is where it belongs once written.
int NativeFileFinished(const std::string& hostPath, bool removed) { return 0; }
int NativeFileLock(const std::string& hostPath, bool lock) { return 0; }   // the file system's lock is enough
