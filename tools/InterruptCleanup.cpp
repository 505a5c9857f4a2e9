#include "InterruptCleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace veskon::render::InterruptCleanup
{
namespace
{
/** More than the files one run writes at once: one per worker thread. */
constexpr size_t numSlots = 64;
constexpr size_t maxPathBytes = 4096;

struct Slot
{
    std::atomic<bool> inUse { false };
    std::atomic<bool> pathReady { false };
    char path[maxPathBytes] {};
};

std::array<Slot, numSlots> slots;

static_assert (std::atomic<bool>::is_always_lock_free, "the signal handler reads these flags");

extern "C" void removeTemporaryFilesAndExit (int signalNumber)
{
    for (auto& slot : slots)
        if (slot.pathReady.load (std::memory_order_acquire))
            ::unlink (slot.path);

    // Ends the process by the signal itself, as the shell expects of a tool it interrupted.
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}
} // namespace

void install()
{
    struct sigaction action
    {
    };
    action.sa_handler = removeTemporaryFilesAndExit;
    sigemptyset (&action.sa_mask);

    // While one handler runs, the others wait, so a file is never removed twice over.
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaddset (&action.sa_mask, signalNumber);

    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
    {
        struct sigaction previous
        {
        };

        // A signal ignored from the start (nohup, a background job's SIGINT) stays ignored.
        if (::sigaction (signalNumber, &action, &previous) == 0 && previous.sa_handler == SIG_IGN)
            ::sigaction (signalNumber, &previous, nullptr);
    }
}

int add (const juce::File& temporaryFile)
{
    const auto path = temporaryFile.getFullPathName();

    if ((size_t) path.getNumBytesAsUTF8() >= maxPathBytes)
        return -1;

    for (size_t index = 0; index < numSlots; ++index)
    {
        auto& slot = slots[index];
        bool expected = false;

        if (! slot.inUse.compare_exchange_strong (expected, true))
            continue;

        path.copyToUTF8 (slot.path, maxPathBytes);
        slot.pathReady.store (true, std::memory_order_release);
        return (int) index;
    }

    return -1;
}

void remove (int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= (int) numSlots)
        return;

    auto& slot = slots[(size_t) slotIndex];
    slot.pathReady.store (false, std::memory_order_release);
    slot.inUse.store (false, std::memory_order_release);
}

} // namespace veskon::render::InterruptCleanup
