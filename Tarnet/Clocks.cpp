/*
 * Supplies a steady microsecond clock counted from program start, process CPU time, 60-per-second
 * ticks and wall-clock seconds counted from 1904. Microseconds and TickCount both read
 * MicrosecondsNow, so a clock installed with SetMicrosecondClockForTesting drives all three;
 * ProcessCpuMicroseconds and GetDateTime ignore it.
 */
#include <chrono>
#include <ctime>
#include <utility>

#include "Tarnet/Tarnet.h"

namespace Tarnet {
namespace {

// Set during static initialisation, so the clocks count from the program's start.
const std::chrono::steady_clock::time_point gProgramStart = std::chrono::steady_clock::now();

// Empty until set; passing an empty function brings back the steady clock.
std::function<uint64_t()> gTestClock;

constexpr uint64_t kSecondsFrom1904To1970 = 2082844800;

} // namespace

uint64_t MicrosecondsNow()
{
    if (gTestClock)
        return gTestClock();
    auto elapsed = std::chrono::steady_clock::now() - gProgramStart;
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

uint64_t ProcessCpuMicroseconds()
{
    std::clock_t used = std::clock();
    // std::clock returns -1 when CPU time is unavailable, and that is reported as 0.
    return used == std::clock_t(-1) ? 0 : uint64_t(double(used) * 1e6 / CLOCKS_PER_SEC);
}

uint64_t Microseconds(UnsignedWide* out)
{
    uint64_t now = MicrosecondsNow();
    if (out) {
        // The 64-bit count is split into two 32-bit halves, low word first.
        out->lo = uint32_t(now);
        out->hi = uint32_t(now >> 32);
    }
    return now;
}

uint32_t TickCount()
{
    // Truncates to whole sixtieths of a second: 2,500,000 µs gives 150 ticks. The 64-bit product
    // cannot overflow in practice, but the cast to 32 bits wraps.
    return uint32_t(MicrosecondsNow() * 60 / 1000000);
}

void GetDateTime(unsigned long* secs)
{
    // Unix seconds are moved to a 1904 origin and then cut to 32 bits, so the value wraps once the
    // sum passes 2^32.
    if (secs)
        *secs = uint32_t(uint64_t(std::time(nullptr)) + kSecondsFrom1904To1970);
}

void GetDateTime(uint32_t* secs)
{
    if (secs)
        *secs = uint32_t(uint64_t(std::time(nullptr)) + kSecondsFrom1904To1970);
}

void SetMicrosecondClockForTesting(std::function<uint64_t()> clock)
{
    gTestClock = std::move(clock);
}

} // namespace Tarnet
