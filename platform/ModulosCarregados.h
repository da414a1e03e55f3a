#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One module loaded in this process: the program itself or a shared library.
struct ModuloCarregado {
    QString arquivo;       // full file name
    QStringList requer;    // libraries it names as needed (ELF DT_NEEDED, PE imports)
};

// Every module loaded in the process, the program first, in load order.
// Empty on a platform this program does not know how to ask.
QList<ModuloCarregado> ModulosCarregados();
