#include "data/ClienteFirebird.h"

#include <dlfcn.h>
#include <initializer_list>

void *ClienteFirebird::funcao(const char *nome)
{
    // Already loaded by Qt's driver: dlopen finds that copy and loads nothing.
    for (const char *biblioteca : {"libfbclient.so.2", "libfbclient.so"})
        if (void *h = ::dlopen(biblioteca, RTLD_NOW | RTLD_NOLOAD))
            if (void *s = ::dlsym(h, nome))
                return s;
    return nullptr;
}
