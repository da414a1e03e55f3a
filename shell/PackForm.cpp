#include "shell/PackForm.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#if defined(__linux__)
#include <elf.h>
#include <link.h>
#endif

namespace {

#if defined(__linux__)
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
            dinamica = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            break;
        }
    }
    if (dinamica) {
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
#endif

} // namespace

QList<ModuloCarregado> ModulosCarregados()
{
    QList<ModuloCarregado> lista;
#if defined(__linux__)
    dl_iterate_phdr(visitaModulo, &lista);
#endif
    return lista;
}

TFPackage::TFPackage(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Package Information"));
    resize(379, 413);

    m_arvore = new QTreeWidget(this);
    m_arvore->setHeaderHidden(true);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_arvore);

    for (const ModuloCarregado &m : ModulosCarregados()) {
        auto *raiz = new QTreeWidgetItem(m_arvore, QStringList{m.arquivo});
        // Shared libraries carry no list of the units they hold.
        new QTreeWidgetItem(raiz, QStringList{QStringLiteral("Contains")});
        auto *requer = new QTreeWidgetItem(raiz, QStringList{QStringLiteral("Requires")});
        for (const QString &r : m.requer)
            new QTreeWidgetItem(requer, QStringList{r});
    }
}
