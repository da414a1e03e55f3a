#pragma once

// How the C library hands freed memory back to the system. By default
// glibc raises its threshold for mapping large blocks each time one is
// freed, after which such blocks come from per-thread pools that keep
// what is freed: a run whose many threads each take and free large
// buffers (rows read ahead, lines built in blocks) then holds on to
// memory it no longer uses. A fixed threshold hands large blocks back as
// they are freed.
namespace MemoriaLivre {

// Once, at the start of the program; does nothing where the C library
// offers no such setting.
void devolveAoLiberar();

} // namespace MemoriaLivre
