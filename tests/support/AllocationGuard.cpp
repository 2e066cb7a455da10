#include "AllocationGuard.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
    struct ThreadAllocationCounter
    {
        int activeGuards;
        std::int64_t count;
        std::int64_t bytes;
    };

    // Constant-initialised, so reaching it from inside malloc never allocates.
    thread_local ThreadAllocationCounter counter { 0, 0, 0 };

    inline void noteAllocation (std::size_t size) noexcept
    {
        if (counter.activeGuards > 0)
        {
            ++counter.count;
            counter.bytes += (std::int64_t) size;
        }
    }
}

AllocationGuard::AllocationGuard() noexcept
    : startCount (counter.count), startBytes (counter.bytes)
{
    ++counter.activeGuards;
}

AllocationGuard::~AllocationGuard() noexcept
{
    --counter.activeGuards;
}

std::int64_t AllocationGuard::getAllocationCount() const noexcept { return counter.count - startCount; }
std::int64_t AllocationGuard::getAllocatedBytes() const noexcept  { return counter.bytes - startBytes; }

#if PRISMET_ALLOCATION_GUARD_NEW_ONLY

bool AllocationGuard::countsMalloc() noexcept { return false; }

static void* allocateOrThrow (std::size_t size)
{
    noteAllocation (size);

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

static void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation (size);
    const auto a = (std::size_t) alignment;

    if (void* p = std::aligned_alloc (a, ((size == 0 ? 1 : size) + a - 1) / a * a))
        return p;

    throw std::bad_alloc();
}

#else

// glibc exports its allocator under these names; defining malloc and friends in
// the test program routes every C and C++ allocation through the counter.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size) noexcept                   { noteAllocation (size); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size) noexcept    { noteAllocation (n * size); return __libc_calloc (n, size); }
    void* realloc (void* p, std::size_t size) noexcept         { noteAllocation (size); return __libc_realloc (p, size); }
    void* memalign (std::size_t a, std::size_t size) noexcept  { noteAllocation (size); return __libc_memalign (a, size); }
    void* aligned_alloc (std::size_t a, std::size_t size) noexcept { noteAllocation (size); return __libc_memalign (a, size); }
    void free (void* p) noexcept                               { __libc_free (p); }

    int posix_memalign (void** result, std::size_t a, std::size_t size) noexcept
    {
        noteAllocation (size);
        *result = __libc_memalign (a, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}

bool AllocationGuard::countsMalloc() noexcept { return true; }

// operator new reaches malloc, which counts it.
static void* allocateOrThrow (std::size_t size)
{
    if (void* p = malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

static void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    if (void* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
    {
        noteAllocation (size);
        return p;
    }

    throw std::bad_alloc();
}

#endif

void* operator new (std::size_t size)                                  { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                                { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return allocateOrThrow (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocateOrThrow (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAlignedOrThrow (size, a); }

void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept               { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept  { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
