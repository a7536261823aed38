// The replaced global operator new of the tests that make memory run out.
#include "failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace failing {

namespace {

// The id of the thread being counted; 0 means off, so other threads neither advance the count nor
// fail.
std::atomic<DWORD> g_thread(0);
std::atomic<long> g_counted(0);
std::atomic<long> g_failAt(-1);
std::atomic<bool> g_failed(false);

// TRUE when this allocation is the one chosen to fail.
bool CountAndChoose()
{
    if (g_thread.load() == 0 || ::GetCurrentThreadId() != g_thread.load())
        return false;
    // The old value is the index: with g_failAt at 2, the third allocation fails and the fourth,
    // index 3, succeeds again.
    long index = g_counted++;
    if (index != g_failAt.load())
        return false;
    g_failed = true;
    return true;
}

}  // namespace

void StartCounting()
{
    // g_failAt is left alone, so an index chosen before the start still holds.
    g_counted = 0;
    g_failed = false;
    g_thread = ::GetCurrentThreadId();
}

void StopCounting()
{
    // The count and the failed flag stay readable after the stop.
    g_thread = 0;
}

long Counted()
{
    return g_counted.load();
}

void FailAllocation(long index)
{
    g_failAt = index;
}

bool Failed()
{
    return g_failed.load();
}

}  // namespace failing

namespace {

void* Allocate(std::size_t size)
{
    // malloc(0) may return NULL, which operator new would report as memory running out.
    return std::malloc(size != 0 ? size : 1);
}

}  // namespace

void* operator new(std::size_t size)
{
    void* block = failing::CountAndChoose() ? nullptr : Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* operator new[](std::size_t size)
{
    // Counted once, in the form called here; counting here too would use up two indexes.
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return failing::CountAndChoose() ? nullptr : Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return failing::CountAndChoose() ? nullptr : Allocate(size);
}
