#pragma once

#include "generator/CabecalhoLog.h"
#include "generator/Gerador.h"

#include <QDateTime>
#include <QVector>

class QPagedPaintDevice;

// The printed error log of a run: on every page the client's name, address
// and CNPJ, the title "ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS", the period,
// the entity and the date and time of the run, then the entries under the six
// columns of the "Log de Erros" grid; at the foot the date and time of
// printing and "Página: n de N". Rows wrap their long texts; the problem is
// shown in red, as users know it from the screen.
//
// The same painting serves the print preview (a QPrinter) and the PDF of the
// headless command (a QPdfWriter): it needs Qt Gui, not the widgets.
class RelatorioLog {
public:
    RelatorioLog(const CabecalhoLog &cabecalho, const QVector<EntradaLog> &entradas);

    // Date and time printed at the foot (now, unless set; tests fix it).
    void defineImpressao(const QDateTime &quando) { m_impressao = quando; }

    // A4 landscape with 10 mm margins: the six columns need the width.
    static void preparaPagina(QPagedPaintDevice &dispositivo);

    // Paints every page on the device as it is set up (page size, margins).
    // Returns the number of pages, 0 when the device refused the painter.
    int imprime(QPagedPaintDevice &dispositivo) const;

    // Writes the report as a PDF, replacing `arquivo` only when complete.
    // False with a message in Portuguese in *erro when it cannot be written.
    bool gravaPdf(const QString &arquivo, QString *erro = nullptr) const;

private:
    CabecalhoLog m_cab;
    QVector<EntradaLog> m_entradas;
    QDateTime m_impressao;
};
