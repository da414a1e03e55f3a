/*
 * Lays out and paints the log of a generation as a paged table, on a printer or into a PDF. A
 * Medidas object turns the device's size and fonts into pixel heights, pagina uses them to split
 * the entries into page ranges, and imprime then draws header, column titles, rows and footer page
 * by page with one painter. The row heights measured during the split are the ones drawn, so both
 * steps agree. The device must have its page layout before imprime runs, as Medidas reads the size
 * once; gravaPdf sees to this through preparaPagina.
 */
#include "report/RelatorioLog.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace {

// The grid's columns and the share of the width each one takes.
struct Coluna {
    const char *titulo;
    qreal fracao;
    Qt::Alignment alinhamento;
};
// The fractions add up to 1 (0.17 + 0.08 + 0.30 + 0.27 + 0.10 + 0.08), so the grid fills the width
// exactly; widening a column means narrowing another. The order is the one the cases of
// textoCelula follow.
const Coluna kColunas[] = {
    {"Arquivo", 0.17, Qt::AlignLeft},
    {"N.º Registros", 0.08, Qt::AlignRight},
    {"Descrição do Erro", 0.30, Qt::AlignLeft},
    {"Como Resolver", 0.27, Qt::AlignLeft},
    {"Data de Geração", 0.10, Qt::AlignHCenter},
    {"Hora", 0.08, Qt::AlignHCenter},
};
constexpr int kNumColunas = int(std::size(kColunas));
// Position of "Descrição do Erro" in kColunas, the column desenhaLinha paints red; it has to move
// with the table's order.
constexpr int kColunaDescricao = 2;

QString textoCelula(const EntradaLog &e, int coluna)
{
    switch (coluna) {
    case 0: return e.ARQUIVO;
    case 1: return QString::number(e.REGISTRO);
    case 2: return e.DESCRICAO;
    case 3: return e.RESOLVER;
    case 4: return e.DATA.toString(QStringLiteral("dd/MM/yyyy"));
    case 5: return e.HORA.toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

QFont fonte(qreal pontos, bool negrito = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Sizes of one device: everything is measured in its own pixels, so the
// same code lays out a 1200 dpi PDF and a printer.
struct Medidas {
    // Expects the final page layout and resolution: nothing is measured again afterwards. At 300
    // dpi mm is 300 / 25.4, about 11.8 pixels, and margemCelula about 9.4.
    explicit Medidas(QPagedPaintDevice &d)
        : largura(d.width()), altura(d.height()), mm(d.logicalDpiX() / 25.4),
          fTitulo(fonte(12, true)), fCliente(fonte(10, true)), fTexto(fonte(8)),
          fColuna(fonte(7.5, true)), fCelula(fonte(7.5)),
          mTitulo(fTitulo, &d), mCliente(fCliente, &d), mTexto(fTexto, &d), mColuna(fColuna, &d),
          mCelula(fCelula, &d)
    {
        margemCelula = 0.8 * mm;
        // Must match the steps of desenhaCabecalho: one client line, two text lines, the title,
        // and gaps of 1.5 + 1 + 1.5 = 4 mm. A line added there without changing this sum would run
        // into the column titles.
        alturaCabecalho = mCliente.height() + 2 * mTexto.height() + mTitulo.height() + 4 * mm;
        alturaTitulos = mColuna.height() * 2 + 2 * margemCelula;
        alturaRodape = mTexto.height() + 2 * mm;
        corpo = altura - alturaCabecalho - alturaTitulos - alturaRodape;
    }
    qreal larguraColuna(int c) const { return largura * kColunas[c].fracao; }
    qreal xColuna(int c) const
    {
        qreal x = 0;
        for (int i = 0; i < c; ++i)
            x += larguraColuna(i);
        return x;
    }
    // Height of an entry's row: its tallest wrapped cell, at most one page body.
    qreal alturaLinha(const EntradaLog &e) const
    {
        qreal h = mCelula.height();
        for (int c = 0; c < kNumColunas; ++c) {
            // The 1e9 height leaves the wrapping limited by the width alone; the width and flags
            // repeat those of desenhaLinha, or the text drawn would need another height than the
            // one reserved.
            const QRectF r = mCelula.boundingRect(QRectF(0, 0, larguraColuna(c) - 2 * margemCelula, 1e9),
                                                  Qt::TextWordWrap | kColunas[c].alinhamento, textoCelula(e, c));
            h = std::max(h, r.height());
        }
        // A taller entry could not fit on any page; capping it at the body gives it a page of its
        // own, and desenhaLinha clips the text that exceeds it.
        return std::min(h + 2 * margemCelula, corpo);
    }

    qreal largura, altura, mm;
    QFont fTitulo, fCliente, fTexto, fColuna, fCelula;
    // Declared after the fonts because members are initialized in declaration order and the
    // metrics are built from the fonts.
    QFontMetricsF mTitulo, mCliente, mTexto, mColuna, mCelula;
    qreal margemCelula, alturaCabecalho, alturaTitulos, alturaRodape, corpo;
};

// Entries of each page: [inicio, fim) into the log.
QVector<QPair<int, int>> pagina(const Medidas &m, const QVector<EntradaLog> &entradas, QVector<qreal> &alturas)
{
    QVector<QPair<int, int>> paginas;
    alturas.resize(entradas.size());
    int inicio = 0;
    qreal usado = 0;
    for (int i = 0; i < entradas.size(); ++i) {
        alturas[i] = m.alturaLinha(entradas[i]);
        // A page closes before the row that would overflow it: with a body of 100 and rows of 40,
        // 40 and 30, 80 + 30 passes 100, so the ranges are [0, 2) and [2, 3). The test i > inicio
        // keeps a page from being closed with no rows.
        if (usado + alturas[i] > m.corpo && i > inicio) {
            paginas.append({inicio, i});
            inicio = i;
            usado = 0;
        }
        usado += alturas[i];
    }
    paginas.append({inicio, int(entradas.size())});   // an empty log still prints its page
    return paginas;
}

QString textoGeracao(const QDateTime &quando)
{
    return QStringLiteral("DATA/HORA DA GERAÇÃO: ") + quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void desenhaCabecalho(QPainter &p, const Medidas &m, const CabecalhoLog &cab, int pagina, int total)
{
    // No pen is set here for the texts: the painter starts out black and desenhaRodape leaves a
    // black pen behind for the next page.
    qreal y = 0;
    p.setFont(m.fCliente);
    p.drawText(QRectF(0, y, m.largura * 0.8, m.mCliente.height()), Qt::AlignLeft | Qt::AlignVCenter, cab.cliente);
    p.setFont(m.fTexto);
    p.drawText(QRectF(m.largura * 0.8, y, m.largura * 0.2, m.mCliente.height()), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Página: %1 de %2").arg(pagina).arg(total));
    y += m.mCliente.height();
    QString linha = cab.endereco;
    if (!cab.cnpj.isEmpty())
        linha += (linha.isEmpty() ? QString() : QStringLiteral("   ")) + QStringLiteral("CNPJ: ") + cab.cnpj;
    p.drawText(QRectF(0, y, m.largura, m.mTexto.height()), Qt::AlignLeft | Qt::AlignVCenter, linha);
    y += m.mTexto.height() + 1.5 * m.mm;
    p.setFont(m.fTitulo);
    p.drawText(QRectF(0, y, m.largura, m.mTitulo.height()), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"));
    y += m.mTitulo.height() + 1 * m.mm;
    p.setFont(m.fTexto);
    p.drawText(QRectF(0, y, m.largura * 0.65, m.mTexto.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Período: ") + cab.periodo + QStringLiteral("     Entidade: ") + cab.entidade);
    p.drawText(QRectF(m.largura * 0.65, y, m.largura * 0.35, m.mTexto.height()), Qt::AlignRight | Qt::AlignVCenter,
               textoGeracao(cab.geracao));
    y += m.mTexto.height() + 1.5 * m.mm;
    p.setPen(QPen(Qt::black, 0.3 * m.mm));
    p.drawLine(QPointF(0, y - 0.75 * m.mm), QPointF(m.largura, y - 0.75 * m.mm));
}

void desenhaTitulos(QPainter &p, const Medidas &m)
{
    const qreal y = m.alturaCabecalho;
    p.fillRect(QRectF(0, y, m.largura, m.alturaTitulos), QColor(225, 225, 225));
    p.setPen(Qt::black);
    p.setFont(m.fColuna);
    for (int c = 0; c < kNumColunas; ++c) {
        const QRectF r(m.xColuna(c) + m.margemCelula, y + m.margemCelula, m.larguraColuna(c) - 2 * m.margemCelula,
                       m.alturaTitulos - 2 * m.margemCelula);
        p.drawText(r, Qt::TextWordWrap | Qt::AlignVCenter | kColunas[c].alinhamento,
                   QString::fromUtf8(kColunas[c].titulo));
    }
}

void desenhaLinha(QPainter &p, const Medidas &m, const EntradaLog &e, qreal y, qreal altura)
{
    p.setFont(m.fCelula);
    for (int c = 0; c < kNumColunas; ++c) {
        const QRectF r(m.xColuna(c) + m.margemCelula, y + m.margemCelula, m.larguraColuna(c) - 2 * m.margemCelula,
                       altura - 2 * m.margemCelula);
        // Saving the state confines the clip and the text colour to this cell; otherwise the last
        // clip would hide the line drawn below the row.
        p.save();
        p.setClipRect(r);
        p.setPen(c == kColunaDescricao ? QColor(190, 0, 0) : QColor(Qt::black));
        p.drawText(r, Qt::TextWordWrap | Qt::AlignTop | kColunas[c].alinhamento, textoCelula(e, c));
        p.restore();
    }
    p.setPen(QPen(QColor(170, 170, 170), 0));
    p.drawLine(QPointF(0, y + altura), QPointF(m.largura, y + altura));
}

void desenhaRodape(QPainter &p, const Medidas &m, const QDateTime &impressao)
{
    // Counted from the bottom of the page, so the footer stays put however few rows there are; its
    // rule 1 mm higher lies within the 2 mm of alturaRodape.
    const qreal y = m.altura - m.mTexto.height();
    p.setPen(QPen(Qt::black, 0.2 * m.mm));
    p.drawLine(QPointF(0, y - m.mm), QPointF(m.largura, y - m.mm));
    p.setFont(m.fTexto);
    p.drawText(QRectF(0, y, m.largura, m.mTexto.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Data: ") + impressao.toString(QStringLiteral("dd/MM/yyyy"))
                   + QStringLiteral("     Hora: ") + impressao.toString(QStringLiteral("HH:mm:ss")));
}

} // namespace

RelatorioLog::RelatorioLog(const CabecalhoLog &cabecalho, const QVector<EntradaLog> &entradas)
    : m_cab(cabecalho), m_entradas(entradas)
{
}

void RelatorioLog::preparaPagina(QPagedPaintDevice &dispositivo)
{
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                          QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

int RelatorioLog::imprime(QPagedPaintDevice &dispositivo) const
{
    QPainter p;
    if (!p.begin(&dispositivo))
        return 0;
    const Medidas m(dispositivo);
    QVector<qreal> alturas;
    const QVector<QPair<int, int>> paginas = pagina(m, m_entradas, alturas);
    // Taken once before the loop, so all pages carry the same time even if painting takes a while.
    const QDateTime impressao = m_impressao.isValid() ? m_impressao : QDateTime::currentDateTime();
    for (int n = 0; n < paginas.size(); ++n) {
        // begin already opened the first page; a call there too would leave a blank one in front.
        if (n > 0)
            dispositivo.newPage();
        desenhaCabecalho(p, m, m_cab, n + 1, int(paginas.size()));
        desenhaTitulos(p, m);
        qreal y = m.alturaCabecalho + m.alturaTitulos;
        if (m_entradas.isEmpty()) {
            p.setFont(m.fTexto);
            p.setPen(Qt::black);
            p.drawText(QRectF(0, y + m.mm, m.largura, m.mTexto.height()), Qt::AlignLeft,
                       QStringLiteral("Nenhum problema registrado na geração."));
        }
        for (int i = paginas[n].first; i < paginas[n].second; ++i) {
            desenhaLinha(p, m, m_entradas[i], y, alturas[i]);
            y += alturas[i];
        }
        desenhaRodape(p, m, impressao);
    }
    p.end();
    return int(paginas.size());
}

bool RelatorioLog::gravaPdf(const QString &arquivo, QString *erro) const
{
    const auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o relatório do log ") + QDir::toNativeSeparators(arquivo)
                + QStringLiteral(": ") + motivo;
        return false;
    };
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return falha(f.errorString());
    {
        // The block ends the writer's life before commit, so nothing writes to f once the file is
        // being closed and put in place.
        QPdfWriter pdf(&f);
        pdf.setTitle(QStringLiteral("Log de Erros da Geração"));
        pdf.setCreator(QStringLiteral("tcmpa"));
        pdf.setResolution(300);
        preparaPagina(pdf);
        if (imprime(pdf) == 0) {
            f.cancelWriting();
            return falha(QStringLiteral("o gerador de PDF não pôde ser iniciado."));
        }
    }
    if (!f.commit())
        return falha(f.errorString());
    return true;
}
