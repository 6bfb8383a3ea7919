#pragma once

// How long a test waits for what the window system or the clock does (a
// window exposed, the window manager's answer, the next millisecond) before
// it gives up: far longer than it takes on a loaded machine, where the
// sanitized suite runs its tests side by side. A wait ends as soon as its
// condition holds, so a passing test never waits this long.
constexpr int patienceMs = 60 * 1000;
