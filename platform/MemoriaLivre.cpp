#include "platform/MemoriaLivre.h"

#include <cstdlib>   // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoriaLivre {

void devolveAoLiberar()
{
#if defined(__GLIBC__)
    // Blocks of 128 KiB and more are mapped (and unmapped when freed), and
    // free memory above that at the top of a pool goes back at once.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

} // namespace MemoriaLivre
