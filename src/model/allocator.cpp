#include "allocator.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB come from the heap rather than their own mapping,
    // and up to 256 MB of free heap stays with the process.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // Small blocks are merged with their free neighbours as they are freed,
    // while those neighbours are still in the cache. By default they wait
    // in quick lists, and the next large request (the next map's arrays)
    // walks all of them at once, a hundred thousand texts scattered over
    // the heap.
    mallopt(M_MXFAST, 0);
#endif
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
