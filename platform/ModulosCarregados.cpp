/*
 * Lists the modules mapped into the process and the libraries each one asks for, reading the
 * loader's structures in memory instead of the files on disk. On Linux dl_iterate_phdr calls
 * visitaModulo for each module, which appends to the list received through dados; on Windows
 * ModulosCarregados collects the handles, then reads each one's name and imports.
 */
#include "platform/ModulosCarregados.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
#elif defined(__linux__)
#include <elf.h>
#include <link.h>
#endif

namespace {

#if defined(__linux__)
// Returns 0 even for a skipped entry, because any other value would stop the iteration.
int visitaModulo(struct dl_phdr_info *info, size_t, void *dados)
{
    auto *lista = static_cast<QList<ModuloCarregado> *>(dados);
    ModuloCarregado m;
    m.arquivo = QString::fromLocal8Bit(info->dlpi_name);
    if (m.arquivo.isEmpty()) {
        // The first entry, without a name, is the program itself.
        if (!lista->isEmpty())
            return 0;
        m.arquivo = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    }

    const ElfW(Dyn) *dinamica = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC) {
            // Segment addresses are relative to where the module was loaded: base 0x7f0000000000
            // plus 0x3d90 gives 0x7f0000003d90.
            dinamica = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            break;
        }
    }
    if (dinamica) {
        // DT_NEEDED entries hold offsets into the string table and may precede DT_STRTAB, so one
        // pass finds the table and a second reads the names.
        ElfW(Addr) tabela = 0;
        for (const ElfW(Dyn) *d = dinamica; d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_STRTAB)
                tabela = d->d_un.d_ptr;
        // The loader relocates the string table's address in place for the
        // libraries it maps; the kernel's vDSO keeps the unrelocated one.
        if (tabela != 0 && tabela < info->dlpi_addr)
            tabela += info->dlpi_addr;
        if (tabela != 0) {
            const char *nomes = reinterpret_cast<const char *>(tabela);
            for (const ElfW(Dyn) *d = dinamica; d->d_tag != DT_NULL; ++d)
                if (d->d_tag == DT_NEEDED)
                    m.requer << QString::fromLocal8Bit(nomes + d->d_un.d_val);
        }
    }
    lista->append(m);
    return 0;
}
#elif defined(_WIN32)
// The libraries a module imports, read from its import directory as the
// loader mapped it.
QStringList importacoes(HMODULE modulo)
{
    QStringList nomes;
    // A module handle is its base address, and the offsets in the headers count from it.
    const auto *base = reinterpret_cast<const unsigned char *>(modulo);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return nomes;
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE)
        return nomes;
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return nomes;
    // A descriptor whose Name is zero ends the table.
    for (auto *d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress); d->Name != 0; ++d)
        nomes << QString::fromLatin1(reinterpret_cast<const char *>(base + d->Name));
    return nomes;
}

QString arquivoDe(HMODULE modulo)
{
    wchar_t nome[32768];
    // Returns the length without the terminator, or 0 on failure, which gives an empty name.
    const DWORD n = GetModuleFileNameW(modulo, nome, static_cast<DWORD>(std::size(nome)));
    return QString::fromWCharArray(nome, static_cast<int>(n));
}
#endif

} // namespace

QList<ModuloCarregado> ModulosCarregados()
{
    QList<ModuloCarregado> lista;
#if defined(__linux__)
    dl_iterate_phdr(visitaModulo, &lista);
#elif defined(_WIN32)
    // The program's own module comes first in the list Windows gives.
    const HANDLE processo = GetCurrentProcess();
    DWORD bytes = 0;
    // Asks only for the size needed.
    EnumProcessModules(processo, nullptr, 0, &bytes);
    QList<HMODULE> modulos(bytes / sizeof(HMODULE));
    if (!EnumProcessModules(processo, modulos.data(), static_cast<DWORD>(modulos.size() * sizeof(HMODULE)), &bytes))
        return lista;
    // Modules may come or go between the two calls. With room for 40, a second answer of 38 trims
    // the list, and 42 keeps the 40 that fit.
    modulos.resize(std::min<qsizetype>(modulos.size(), bytes / sizeof(HMODULE)));
    for (HMODULE m : modulos)
        lista.append({arquivoDe(m), importacoes(m)});
#endif
    return lista;
}
