// Start-up and memory of the program beside the floor (a bare Qt window of the same shape), in the
// X server of DISPLAY: each is started in turn, several times, alternating; the time is from the
// fork to the window's mapping (seen from outside, as an X event), both as the clock on the wall
// and as the processor time the process has had by then (all its threads); the memory is the
// resident size a second later. Prints medians, the ratios to the floor, and the spread of the
// ratio from one pair of runs to the next (the middle half of them), which on a busy machine is
// wider than the differences it is asked to show. OTHER, another program (another typing tutor),
// is started in the same rounds, for comparison.
//   bench_startup PROGRAM FLOOR [RUNS] [OTHER]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double shownMs;
    double processorMs;
    double residentMiB;
};

// Milliseconds on a processor, all threads of the process, as the scheduler counts them.
double processorMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    double ns = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream stat(task.path() / "schedstat");
        double onCpu = 0;
        if (stat >> onCpu)
            ns += onCpu;
    }
    return ns / 1e6;
}

double residentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

// Whether a mapped window is a program's window rather than a helper of its toolkit's (Wine maps
// none, but a window of a pixel or so is no window a user sees).
bool seen(xcb_connection_t* x, xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    const bool large = geometry && geometry->width >= 100 && geometry->height >= 100;
    std::free(geometry);
    return large;
}

// Starts the program and waits for its first top-level window to be mapped.
Run startOnce(xcb_connection_t* x, const char* program)
{
    // Events already queued belong to earlier runs.
    while (xcb_generic_event_t* e = xcb_poll_for_event(x))
        std::free(e);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    double shown = -1;
    double processor = -1;
    while (xcb_generic_event_t* e = xcb_wait_for_event(x)) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
        const bool mapped =
            (e->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect && seen(x, map->window);
        std::free(e);
        if (mapped) {
            shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            processor = processorMs(pid);
            break;
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double memory = residentMiB(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return {shown, processor, memory};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first and third quartiles of program[i] / floor[i].
std::pair<double, double> ratioQuartiles(const std::vector<double>& program, const std::vector<double>& floor)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size(); ++i)
        ratios.push_back(program[i] / floor[i]);
    std::sort(ratios.begin(), ratios.end());
    return {ratios[ratios.size() / 4], ratios[ratios.size() * 3 / 4]};
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup PROGRAM FLOOR [RUNS] [OTHER]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
    const char* other = argc > 4 ? argv[4] : nullptr;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "bench_startup: no X server (DISPLAY)\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    // A first pair to warm the caches, not counted.
    startOnce(x, argv[2]);
    startOnce(x, argv[1]);
    if (other)
        startOnce(x, other);
    std::vector<double> programMs, floorMs, programCpu, floorCpu, programMiB, floorMiB, otherMs, otherCpu, otherMiB;
    for (int i = 0; i < runs; ++i) {
        // Alternating, so that whatever else the machine does weighs on all alike.
        const Run floor = startOnce(x, argv[2]);
        const Run program = startOnce(x, argv[1]);
        floorMs.push_back(floor.shownMs);
        floorCpu.push_back(floor.processorMs);
        floorMiB.push_back(floor.residentMiB);
        programMs.push_back(program.shownMs);
        programCpu.push_back(program.processorMs);
        programMiB.push_back(program.residentMiB);
        if (other) {
            const Run them = startOnce(x, other);
            otherMs.push_back(them.shownMs);
            otherCpu.push_back(them.processorMs);
            otherMiB.push_back(them.residentMiB);
        }
    }
    xcb_disconnect(x);

    std::printf("screen %dx%d, median of %d runs each, alternating\n", screen->width_in_pixels,
                screen->height_in_pixels, runs);
    std::printf("%-34s %10s %10s %8s %8s %14s\n", "", "program", "floor", "ratio", "goal", "pairs' spread");
    const auto [timeLow, timeHigh] = ratioQuartiles(programMs, floorMs);
    std::printf("%-34s %7.1f ms %7.1f ms %8.2f %8s %7.2f–%.2f\n", "start-up to the window mapped", median(programMs),
                median(floorMs), median(programMs) / median(floorMs), "1.05", timeLow, timeHigh);
    const auto [cpuLow, cpuHigh] = ratioQuartiles(programCpu, floorCpu);
    std::printf("%-34s %7.1f ms %7.1f ms %8.2f %8s %7.2f–%.2f\n", "  processor time by then", median(programCpu),
                median(floorCpu), median(programCpu) / median(floorCpu), "1.05", cpuLow, cpuHigh);
    const auto [memoryLow, memoryHigh] = ratioQuartiles(programMiB, floorMiB);
    std::printf("%-34s %6.1f MiB %6.1f MiB %8.2f %8s %7.2f–%.2f\n", "resident memory, window shown", median(programMiB),
                median(floorMiB), median(programMiB) / median(floorMiB), "1.03", memoryLow, memoryHigh);
    if (other) {
        std::printf("%s, in the same rounds:\n", other);
        std::printf("%-34s %7.1f ms %10s %8.2f\n", "start-up to the window mapped", median(otherMs), "",
                    median(otherMs) / median(floorMs));
        std::printf("%-34s %7.1f ms %10s %8.2f\n", "  processor time by then", median(otherCpu), "",
                    median(otherCpu) / median(floorCpu));
        std::printf("%-34s %6.1f MiB %10s %8.2f\n", "resident memory, window shown", median(otherMiB), "",
                    median(otherMiB) / median(floorMiB));
    }
    return 0;
}
