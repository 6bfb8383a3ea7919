#include "failingalloc.h"

#include <cstdlib>
#include <new>

namespace {

// 0: off; otherwise the number of array allocations until the failing one
int countdown = 0;
bool reached = false;

void *allocate(std::size_t size)
{
    if (countdown > 0 && --countdown == 0) {
        reached = true;
        return nullptr;
    }
    return std::malloc(size ? size : 1);
}

} // namespace

FailingAllocation::FailingAllocation(int failAt)
{
    countdown = failAt;
    reached = false;
}

FailingAllocation::~FailingAllocation()
{
    countdown = 0;
}

bool FailingAllocation::failed() const
{
    return reached;
}

// Only the array forms are replaced, and each of them as a pair: what
// operator new[] takes from malloc, operator delete[] gives back to free.
// (An address sanitizer tracks its own new[] and delete[] and stops at a
// delete[] of memory that came from malloc.) The single-object and the
// aligned forms stay the library's.

void *operator new[](std::size_t size)
{
    if (void *p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
