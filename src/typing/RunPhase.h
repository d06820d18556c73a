#pragma once

// Where the test stands, and which of the six commands can be used there.
enum class RunPhase {
    NoText,   // nothing loaded yet
    Ready,    // a text is loaded and no run is under way (also after a run)
    Running,  // from Begin to Stop or the last line
};

struct EnabledCommands {
    bool english;
    bool chinese;
    bool begin;
    bool stop;
    bool exit;
    bool help;

    bool operator==(const EnabledCommands&) const = default;
};

constexpr EnabledCommands enabledCommands(RunPhase phase)
{
    const bool running = phase == RunPhase::Running;
    return {!running, !running, phase == RunPhase::Ready, running, !running, true};
}
