#include "PluginSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

// Every test program counts this thread's heap traffic, so a test can prove
// that an audio block step allocates nothing. JUCE's buffers use malloc
// directly, so the C allocator is the place to count; sanitizer builds bring
// their own allocator and count nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VESKON_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VESKON_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef VESKON_COUNT_ALLOCATIONS
#define VESKON_COUNT_ALLOCATIONS 1
#endif

namespace testing_support
{
namespace
{
thread_local int allocationCount = 0;
thread_local int freeCount = 0;
thread_local int lockCount = 0;
}

int threadAllocationCount() { return allocationCount; }
int threadFreeCount() { return freeCount; }
int threadLockCount() { return lockCount; }
bool allocationsAreCounted() { return VESKON_COUNT_ALLOCATIONS != 0; }
} // namespace testing_support

#if VESKON_COUNT_ALLOCATIONS
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        ++testing_support::allocationCount;
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        ++testing_support::allocationCount;
        return __libc_calloc (count, size);
    }

    void* realloc (void* memory, size_t size)
    {
        ++testing_support::allocationCount;
        return __libc_realloc (memory, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        ++testing_support::allocationCount;
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        return memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        *result = memalign (alignment, size);
        return *result != nullptr ? 0 : 12 /* ENOMEM */;
    }

    void free (void* memory)
    {
        if (memory != nullptr)
            ++testing_support::freeCount;
        __libc_free (memory);
    }

    // Blocking mutex locks are counted too (JUCE's CriticalSection and std::mutex
    // both end here); the real function is looked up before main starts.
    using MutexLockFunction = int (*) (pthread_mutex_t*);

    static MutexLockFunction realMutexLock()
    {
        static const auto function = (MutexLockFunction) dlsym (RTLD_NEXT, "pthread_mutex_lock");
        return function;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        ++testing_support::lockCount;
        return realMutexLock() (mutex);
    }
}

[[maybe_unused]] static const bool mutexLockResolved = realMutexLock() != nullptr;
#endif

// A plug-in's windows live in a host that handles X errors; without a window
// manager (as under Xvfb) JUCE's requests for window-manager properties fail,
// and libX11's default handler would end the process.
static void installHostLikeXErrorHandler()
{
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto setErrorHandler = (SetErrorHandler) dlsym (x11, "XSetErrorHandler"))
            setErrorHandler ([] (void*, void*)
                             { return 0; });
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    installHostLikeXErrorHandler();
    // Parameters and editors talk to the message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    veskon::PluginSettings::setRootFolderForTesting (testing_support::isolatedSettingsRoot());
    const int result = RUN_ALL_TESTS();
    testing_support::isolatedSettingsRoot().deleteRecursively();
    return result;
}
