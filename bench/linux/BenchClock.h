// The clocks and memory figures the benchmark's Linux programs report: one
// monotonic clock shared with the launcher (bench_linux.py reads the same
// CLOCK_MONOTONIC), the process's own start from /proc, the heap in use and
// the resident set. Header only, plain C++ over Linux calls.
#pragma once
#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum {
    NsPerSecond = 1000000000,
    StatStartTimeField = 22     // starttime in /proc/self/stat, counted from 1
};

// Nanoseconds on CLOCK_MONOTONIC.
inline int64_t NowNs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * NsPerSecond + now.tv_nsec;
}

// The launcher's clock just before it started this process, as it hands it
// in through QX_BENCH_LAUNCH_NS; 0 when it did not.
inline int64_t LaunchNs()
{
    const char* text = getenv("QX_BENCH_LAUNCH_NS");
    return text ? strtoll(text, nullptr, 10) : 0;
}

// When the kernel created this process, on CLOCK_MONOTONIC. The kernel keeps
// it in clock ticks since boot (CLOCK_BOOTTIME), so it is only as fine as one
// tick, 10 ms at the usual 100 ticks a second. 0 when it can't be read.
inline int64_t ProcessStartNs()
{
    FILE* stat = fopen("/proc/self/stat", "r");
    if (!stat) return 0;
    char text[1024];
    size_t got = fread(text, 1, sizeof(text) - 1, stat);
    fclose(stat);
    text[got] = 0;
    // The command name in parentheses may hold blanks: fields count from its end.
    char* field = strrchr(text, ')');
    if (!field) return 0;
    int number = 2;
    while (number < StatStartTimeField && (field = strchr(field + 1, ' ')) != nullptr) number++;
    if (!field) return 0;
    long long ticks = strtoll(field + 1, nullptr, 10);
    long perSecond = sysconf(_SC_CLK_TCK);
    if (perSecond <= 0) return 0;
    struct timespec boot, mono;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    int64_t bootAhead = ((int64_t)boot.tv_sec - mono.tv_sec) * NsPerSecond + (boot.tv_nsec - mono.tv_nsec);
    return ticks * (NsPerSecond / perSecond) - bootAhead;
}

// Bytes the C heap has handed out and not yet taken back: the small blocks
// in the arenas and the large ones mapped on their own.
inline uint64_t HeapBytesInUse()
{
    struct mallinfo2 info = mallinfo2();
    return (uint64_t)info.uordblks + (uint64_t)info.hblkhd;
}

// A "Name:  N kB" line of /proc/self/status in bytes; 0 when missing.
inline uint64_t StatusBytes(const char* name)
{
    FILE* status = fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    size_t nameLength = strlen(name);
    uint64_t bytes = 0;
    while (fgets(line, sizeof(line), status)) {
        if (strncmp(line, name, nameLength) == 0 && line[nameLength] == ':') {
            bytes = strtoull(line + nameLength + 1, nullptr, 10) * 1024;
            break;
        }
    }
    fclose(status);
    return bytes;
}

// Milliseconds between two readings of the clock.
inline double MsBetween(int64_t from, int64_t to)
{
    return (double)(to - from) / 1e6;
}
