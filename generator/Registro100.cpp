// Record 100: the work table of pending lines, the event list of the balance
// and the helpers the engine shares.

#include "generator/Registro100.h"

#include "config/Erro.h"
#include "data/BaseDados.h"
#include "generator/Layout100.h"
#include "platform/ArquivosNativos.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace {

// Encoded lines are packed into memory blocks of at least this many bytes (1 MiB), so one
// allocation serves many lines. A longer line gets a block of exactly its own length.
constexpr qsizetype TamanhoBloco = 1 << 20;

// ---- compact encoding of one stored field ----------------------------------
// Header: varint (length << 1 | wide); then `length` Latin-1 bytes, or
// `length` UTF-16 units (2 bytes each) when a character is beyond Latin-1.

void poeVarint(std::string &s, quint32 v)
{
    // Seven bits go out at a time, lowest first, with the top bit set on each byte that has a
    // successor. A header value of 300 becomes 0xAC 0x02: 300 & 0x7f is 0x2C, plus the flag, then
    // 300 >> 7 is 2.
    while (v >= 0x80) {
        s.push_back(char(quint8(v) | 0x80));
        v >>= 7;
    }
    s.push_back(char(v));
}

quint32 leVarint(const char *&p)
{
    // Reverses poeVarint and leaves the pointer on the first byte after the number. No end of
    // buffer is checked, so the pointer has to stand on a header written by poeTexto.
    quint32 v = 0;
    int desloc = 0;
    for (;;) {
        const quint8 b = quint8(*p++);
        v |= quint32(b & 0x7f) << desloc;
        if (!(b & 0x80))
            return v;
        desloc += 7;
    }
}

void poeTexto(std::string &s, QStringView t)
{
    // Written as Latin-1 while it fits (nearly always), in the same pass
    // that looks for a character beyond it; then again in UTF-16.
    const std::size_t antes = s.size();
    // The length is known before the scan, so the narrow header can be written at once. "abc"
    // gives header 6 (3 << 1) and three bytes, four in all.
    poeVarint(s, quint32(t.size()) << 1);
    const std::size_t inicio = s.size();
    s.resize(inicio + std::size_t(t.size()));
    char *d = s.data() + inicio;
    char16_t alem = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        // Collects the high bytes of all characters. A result of zero after the loop proves that
        // each one fitted in a single byte, so the narrow form stands.
        alem |= char16_t(u & 0xff00);
        *d++ = char(quint8(u));
    }
    if (!alem)
        return;
    // Drops the narrow attempt, header included, and starts again from the same place. The wide
    // header may need more bytes than the narrow one, so nothing of the first pass is reused. Each
    // unit is written low byte first, as leTexto reads it: "a€" becomes header 5 (2 << 1 | 1),
    // then 61 00 AC 20.
    s.resize(antes);
    poeVarint(s, quint32(t.size()) << 1 | 1u);
    const std::size_t largo = s.size();
    s.resize(largo + std::size_t(t.size()) * 2);
    d = s.data() + largo;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        *d++ = char(u & 0xff);
        *d++ = char(u >> 8);
    }
}

// Reads one stored text, appending it to `destino`.
void leTexto(const char *&p, QString &destino)
{
    const quint32 h = leVarint(p);
    const qsizetype n = qsizetype(h >> 1);
    if (h & 1u) {
        const qsizetype inicio = destino.size();
        destino.resize(inicio + n);
        // The pointer is taken after the resize, which may move the string's buffer.
        char16_t *d = reinterpret_cast<char16_t *>(destino.data()) + inicio;
        for (qsizetype k = 0; k < n; ++k, p += 2)
            d[k] = char16_t(quint8(p[0]) | (quint8(p[1]) << 8));
    } else {
        // One byte per character, each the character's own code (0 to 255):
        // Latin-1, converted in one go.
        destino.append(QLatin1StringView(p, n));
        p += n;
    }
}

// Steps over one stored text without decoding it. The header gives the count of characters, so the
// wide form advances twice that number of bytes.
void pula(const char *&p)
{
    const quint32 h = leVarint(p);
    p += qsizetype(h >> 1) * ((h & 1u) ? 2 : 1);
}

// Tells which layout fields have bytes in the encoded line. Fields carry no number or tag there,
// so codifica, monta and coluna must walk the layout in the same order and apply this same test,
// or each later field would be read from the wrong place.
bool armazenado(const CampoLayout100 &c) { return Layout100::origem(c) == OrigemCampo100::Coluna; }

// The layout counts positions from 1 and the line's characters from 0, hence the subtraction.
const int kPosEvento = Layout100::campo(8).inicio - 1;
const int kPosLado = Layout100::campo(10).inicio - 1;

} // namespace

// ============================================================================
// TabelaTemp

namespace {
constexpr qsizetype PedacoArquivo = 1 << 20;    // bytes written at a time
constexpr qsizetype JanelaArquivo = 256 << 10;  // bytes read back at a time
}

namespace {

// The temporary folder; empty when the variable names a folder that is not
// there (QDir::tempPath then gives nothing, and a file would land in the
// current folder).
QString pastaTemporariaDeclarada()
{
    const QString p = QDir::tempPath();
    return p.isEmpty() ? qEnvironmentVariable(qPrintable(VariavelPastaTemporaria())) : p;
}

// The texts go through a single multi-argument arg call, so a "%1" inside a folder name or a
// system reason is not substituted again. %3 occurs twice and receives the variable name both
// times.
[[noreturn]] void falhaArquivo(const QString &acao, const QString &motivo)
{
    // The folder comes from the environment: the message names the variable
    // that moves it to a disk with room.
    throw Erro(QStringLiteral("Não foi possível %1 o arquivo temporário das linhas do registro 100 na pasta temporária "
                              "%2 (variável de ambiente %3): %4 Libere espaço nessa pasta ou indique em %3 outra "
                              "pasta, com espaço livre.")
                   .arg(acao, QDir::toNativeSeparators(pastaTemporariaDeclarada()), VariavelPastaTemporaria(), motivo));
}

// Bytes of the temporary file read back through a window around the last
// line read: lines of one event lie close together.
struct Janela {
    std::string bytes;
    qint64 inicio = -1;

    // `gravados`: bytes in the file. Positional reads: several threads read
    // the one file, each through a window of its own.
    const char *le(ArquivoNativo &arquivo, qint64 gravados, qint64 posicao, quint32 tamanho)
    {
        // A read is served from the window only when the whole line lies inside it. Otherwise the
        // window is reloaded starting at the requested line, so it favours reading forward. It is
        // at least as long as the line and is cut at the end of the written bytes.
        if (inicio < 0 || posicao < inicio || posicao + tamanho > inicio + qint64(bytes.size())) {
            const qint64 n = std::min<qint64>(std::max<qint64>(JanelaArquivo, tamanho), gravados - posicao);
            bytes.resize(size_t(n));
            if (!arquivo.leEm(posicao, bytes.data(), n))
                falhaArquivo(QStringLiteral("ler"), arquivo.motivo());
            inicio = posicao;
        }
        // Points into the window's own buffer: the next read may reload it, so the caller has to
        // finish with these bytes first.
        return bytes.data() + (posicao - inicio);
    }
};

} // namespace

// The lines beyond the memory limit, in a file without a name in the
// temporary folder: it disappears with the process, even a killed one.
struct TabelaTemp::Arquivo {
    ArquivoNativo arquivo;
    std::string pendente;        // bytes not yet written
    qint64 gravados = 0;         // bytes in the file
    Janela janela;               // bytes read back

    void abre()
    {
        QString motivo;
        const QString pasta = QDir::tempPath();
        if (pasta.isEmpty())
            falhaArquivo(QStringLiteral("criar"), QStringLiteral("a pasta ou o arquivo não existe (foi removido ou renomeado?)."));
        arquivo = ArquivoNativo::anonimo(pasta, &motivo);
        if (!arquivo.valido())
            falhaArquivo(QStringLiteral("criar"), motivo);
    }

    void grava()
    {
        if (pendente.empty())
            return;
        if (!arquivo.grava(pendente.data(), qint64(pendente.size())))
            falhaArquivo(QStringLiteral("gravar"), arquivo.motivo());
        // The written count grows only after a successful write, and the whole pending buffer
        // moves at once. Offsets handed out earlier therefore stay right: they were computed as
        // written plus pending bytes.
        gravados += qint64(pendente.size());
        pendente.clear();
    }

    const char *le(qint64 posicao, quint32 tamanho)
    {
        // Lines are appended whole and flushed whole, so a line is either entirely in the file or
        // entirely pending, never split. With 1000 bytes written, offset 1200 is byte 200 of the
        // pending buffer.
        if (posicao >= gravados)
            return pendente.data() + (posicao - gravados);
        return janela.le(arquivo, gravados, posicao, tamanho);
    }
};

// A reader of its own on the temporary file, for another thread.
struct TabelaTemp::Leitura {
    ArquivoNativo *arquivo = nullptr;
    qint64 gravados = 0;
    Janela janela;
};

// Prepares a window for one thread. It may write to the file, so the readers are to be made before
// the threads start. The reader borrows the table's file handle, so the table must outlive it.
std::shared_ptr<TabelaTemp::Leitura> TabelaTemp::novaLeitura() const
{
    auto l = std::make_shared<Leitura>();
    // Without a file, each line is in memory and dados does not touch the reader, so an empty one
    // is enough.
    if (!m_arquivo)
        return l;
    // Everything in the file, where the other reader sees it.
    m_arquivo->grava();
    l->gravados = m_arquivo->gravados;
    l->arquivo = &m_arquivo->arquivo;
    return l;
}

TabelaTemp::TabelaTemp(qint64 limiteMemoria) : m_limite(limiteMemoria) {}
TabelaTemp::~TabelaTemp() = default;

void TabelaTemp::guardaEmArquivo(const std::string &s, Linha &l)
{
    if (!m_arquivo) {
        m_arquivo = std::make_unique<Arquivo>();
        m_arquivo->abre();
    }
    Arquivo &a = *m_arquivo;
    l.emArquivo = true;
    // The offset counts bytes still waiting to be written, as if the file already held them:
    // 1,048,600 written and 200 pending give 1,048,800.
    l.posicao = quint64(a.gravados) + a.pendente.size();
    a.pendente.append(s);
    if (qsizetype(a.pendente.size()) >= PedacoArquivo)
        a.grava();
}

const char *TabelaTemp::dados(const Linha &l, Leitura *leitura) const
{
    // With a reader, only its own window changes, which is what lets threads build lines at once.
    // Without one, the table's shared window is used, so that path belongs to a single thread.
    // Lines in memory ignore the reader.
    if (l.emArquivo && leitura)
        return leitura->janela.le(*leitura->arquivo, leitura->gravados, qint64(l.posicao), l.tamanho);
    if (l.emArquivo)
        return m_arquivo->le(qint64(l.posicao), l.tamanho);
    // The high 32 bits choose the block and the low 32 the offset in it. Blocks do not move when
    // the vector of pointers grows, so these addresses hold for the life of the table.
    return m_blocos[size_t(l.posicao >> 32)].get() + (l.posicao & 0xffffffffu);
}

void TabelaTemp::codifica(QStringView linha, const std::array<QString, NumeroValores> &valores, std::string &s,
                          char evento[4], char &lado)
{
    // The fields are cut by fixed positions and the event and side are read by index, so a short
    // line is refused before anything is encoded.
    if (linha.size() < Layout100::TamanhoLinha)
        throw Erro(QStringLiteral("Linha do registro 100 incompleta."));
    s.clear();
    const auto cs = Layout100::campos();
    for (int i = 0; i < int(cs.size()); ++i) {
        const CampoLayout100 &c = cs[i];
        if (!armazenado(c))
            continue;
        // Amounts come from the separate array of raw texts, not from the line, whose amount
        // positions may hold anything. ordemValor turns the field number into the index in that
        // array.
        if (c.valor()) {
            poeTexto(s, valores[size_t(Layout100::ordemValor(c.numero))]);
            continue;
        }
        QStringView t = linha.mid(c.inicio - 1, c.tamanho);
        // Only padding that the field width can restore is removed: "000120" is kept as "120", and
        // "000000" as an empty text that monta fills back to six zeros.
        if (c.formato == 'I') {
            qsizetype k = 0;
            while (k < t.size() && t[k] == QLatin1Char('0'))
                ++k;
            t = t.mid(k);
        } else {
            qsizetype n = t.size();
            while (n > 0 && t[n - 1] == QLatin1Char(' '))
                --n;
            t = t.left(n);
        }
        poeTexto(s, t);
    }
    // The event and side are also kept outside the encoded bytes as single bytes, so sorting and
    // filtering need not decode a line or read the file.
    for (int k = 0; k < 4; ++k)
        evento[k] = char(quint8(linha[kPosEvento + k].unicode()));
    const char16_t l = linha[kPosLado].unicode();
    lado = l <= 0xff ? char(quint8(l)) : '?';
}

void TabelaTemp::adiciona(QStringView linha, const std::array<QString, NumeroValores> &valores,
                          const AlteracoesLinha &alteracoes)
{
    char evento[4];
    char lado = ' ';
    // m_rascunho is cleared and refilled for each line, keeping its capacity. Since it belongs to
    // the table, threads should call codifica with buffers of their own.
    codifica(linha, valores, m_rascunho, evento, lado);
    adicionaCodificada(m_rascunho, evento, lado, AlteracoesLinha(alteracoes));
}

void TabelaTemp::adicionaCodificada(const std::string &s, const char evento[4], char lado, AlteracoesLinha &&alteracoes)
{
    const qsizetype n = qsizetype(s.size());
    Linha l;
    l.tamanho = quint32(n);
    // Once the file exists, all later lines go there, even if the last block has room. Before
    // that, the limit is tested only when a new block is needed: with the default 32 MiB and 1 MiB
    // blocks, the 32nd block is still allocated (31 + 1 = 32) and the need for a 33rd opens the
    // file.
    if (m_arquivo || (n > m_livre && m_bytes + std::max(TamanhoBloco, n) > m_limite)) {
        guardaEmArquivo(s, l);
    } else {
        // A line is never split between blocks. The bytes left at the end of the previous block
        // stay unused, because only the last block is filled.
        if (n > m_livre) {
            const qsizetype tam = std::max(TamanhoBloco, n);
            m_blocos.emplace_back(new char[size_t(tam)]);
            m_livre = tam;
            m_bytes += tam;
            m_usadoBloco = 0;
        }
        std::memcpy(m_blocos.back().get() + m_usadoBloco, s.data(), size_t(n));
        l.emArquivo = false;
        // The second byte range of the third block, starting at offset 100, is stored as 2 << 32 |
        // 100.
        l.posicao = quint64(m_blocos.size() - 1) << 32 | quint64(m_usadoBloco);
        m_usadoBloco += n;
        m_livre -= n;
    }
    std::memcpy(l.evento, evento, 4);
    l.lado = lado;
    // Remembers the order of arrival, which the index position no longer shows after a sort.
    l.ordem = quint32(m_linhas.size());
    l.alterada = !alteracoes.empty();
    // The changes are keyed by where the bytes are stored, not by index, so they stay with their
    // line when the index is sorted. The key includes the memory/file flag because both kinds of
    // position start at zero.
    if (l.alterada)
        m_alteracoes[chave(l)] = std::move(alteracoes);
    m_linhas.push_back(l);
    // The new line sits at the end whatever its event, so binary search by event is no longer
    // valid, and an active filter would not include it.
    m_ordenada = false;
    if (m_filtrada)
        tiraFiltro();
}

void TabelaTemp::acrescenta(TabelaTemp &outra)
{
    std::string bytes;
    for (const Linha &l : outra.m_linhas) {
        const char *d = outra.dados(l);
        // Copied before the append, because the source pointer may lie in a window that the next
        // read replaces.
        bytes.assign(d, l.tamanho);
        AlteracoesLinha alteracoes;
        // The changes are moved out, so afterwards `outra` still has its lines but no longer their
        // changes. The key is that of the source table; adicionaCodificada computes a new one for
        // the place here.
        if (l.alterada)
            alteracoes = std::move(outra.m_alteracoes[chave(l)]);
        adicionaCodificada(bytes, l.evento, l.lado, std::move(alteracoes));
    }
}

void TabelaTemp::ordenaPorEvento()
{
    // The filter holds index positions, which the sort would make point at other lines.
    tiraFiltro();
    std::stable_sort(m_linhas.begin(), m_linhas.end(), [](const Linha &a, const Linha &b) {
        return std::memcmp(a.evento, b.evento, 4) < 0;
    });
    m_ordenada = true;
}

void TabelaTemp::filtra(QChar lado, QStringView evento)
{
    m_filtro.clear();
    // Set before the argument checks, so a code that is not four characters long shows no lines
    // instead of the whole table.
    m_filtrada = true;
    if (evento.size() != 4 || lado.unicode() > 0xff)
        return;
    char ev[4];
    for (int k = 0; k < 4; ++k) {
        if (evento[k].unicode() > 0xff)
            return;
        ev[k] = char(quint8(evento[k].unicode()));
    }
    const char l = char(quint8(lado.unicode()));
    size_t ini = 0, fim = m_linhas.size();
    // When sorted, two binary searches narrow the scan to the lines of the event. The side is not
    // part of the order and is still tested line by line. An unsorted table is scanned in full.
    if (m_ordenada) {
        auto menor = [](const Linha &a, const char *e) { return std::memcmp(a.evento, e, 4) < 0; };
        auto maior = [](const char *e, const Linha &a) { return std::memcmp(e, a.evento, 4) < 0; };
        ini = size_t(std::lower_bound(m_linhas.begin(), m_linhas.end(), ev, menor) - m_linhas.begin());
        fim = size_t(std::upper_bound(m_linhas.begin(), m_linhas.end(), ev, maior) - m_linhas.begin());
    }
    for (size_t i = ini; i < fim; ++i)
        if (m_linhas[i].lado == l && std::memcmp(m_linhas[i].evento, ev, 4) == 0)
            m_filtro.push_back(quint32(i));
}

void TabelaTemp::tiraFiltro()
{
    m_filtrada = false;
    m_filtro.clear();
    // clear keeps the capacity, so the memory is given back explicitly.
    m_filtro.shrink_to_fit();
}

qsizetype TabelaTemp::visiveis() const
{
    return m_filtrada ? qsizetype(m_filtro.size()) : qsizetype(m_linhas.size());
}

const TabelaTemp::Linha &TabelaTemp::visivel(qsizetype i) const
{
    if (i < 0 || i >= visiveis())
        throw Erro(QStringLiteral("Linha %1 inexistente na tabela temporária.").arg(i));
    // A filtered position goes through m_filtro to the index; an unfiltered one is the index
    // position itself.
    return m_filtrada ? m_linhas[m_filtro[size_t(i)]] : m_linhas[size_t(i)];
}

const AlteracoesLinha *TabelaTemp::alteracoes(qsizetype i) const
{
    const Linha &l = visivel(i);
    if (!l.alterada)
        return nullptr;
    const auto it = m_alteracoes.find(chave(l));
    // The pointer is to the entry in the map, not a copy. std::unordered_map keeps its elements in
    // place when it grows.
    return it == m_alteracoes.end() ? nullptr : &it->second;
}

void TabelaTemp::monta(qsizetype i, QString &destino, int sequencia, qint64 sequenciaContabil, Leitura *leitura) const
{
    // `p` moves only in the Coluna case. The counters and fixed fields are produced here and have
    // no stored bytes, so each stored field must be consumed exactly once, in layout order.
    const char *p = dados(visivel(i), leitura);
    destino.resize(0);   // keeps the buffer of the previous line
    destino.reserve(Layout100::TamanhoLinha);
    QString valor;
    for (const CampoLayout100 &c : Layout100::campos()) {
        switch (Layout100::origem(c)) {
        case OrigemCampo100::Sequencia:
            Layout100::formata(destino, c, QString::number(sequencia));
            break;
        case OrigemCampo100::SequenciaContabil:
            Layout100::formata(destino, c, QString::number(sequenciaContabil));
            break;
        case OrigemCampo100::Fixo:
            Layout100::formata(destino, c, {});
            break;
        case OrigemCampo100::Coluna: {
            if (c.valor()) {
                valor.resize(0);
                leTexto(p, valor);
                // The raw text is formatted here, so an amount that is not a number raises its
                // error when the line is built, not when it is added.
                Layout100::formata(destino, c, valor);
                break;
            }
            const qsizetype antes = destino.size();
            if (c.formato == 'I') {
                // stored without leading zeros: put them back first
                const char *q = p;
                // Peeks at the length through a second pointer, since the zeros must come before
                // the digits and leTexto still needs the header. A field of width 6 stored as
                // "120" gets three zeros first, then the digits.
                const quint32 h = leVarint(q);
                const qsizetype n = qsizetype(h >> 1);
                if (n < c.tamanho)
                    destino.resize(antes + c.tamanho - n, QLatin1Char('0'));
                leTexto(p, destino);
            } else {
                leTexto(p, destino);
                // Measured from where the field began, since `destino` already holds the earlier
                // fields.
                if (destino.size() - antes < c.tamanho)
                    destino.resize(antes + c.tamanho, QLatin1Char(' '));
            }
            break;
        }
        }
    }
}

QString TabelaTemp::coluna(qsizetype i, QStringView nome) const
{
    const int alvo = Layout100::indiceColuna(nome);
    if (alvo < 0)
        throw Erro(QStringLiteral("Coluna %1 inexistente na tabela temporária.").arg(nome.toString()));
    const char *p = dados(visivel(i));
    const auto cs = Layout100::campos();
    // Fields have no index of offsets, so the earlier stored ones are stepped over one at a time;
    // a column near the end of the line costs more to reach.
    for (int k = 0; k < alvo; ++k)
        if (armazenado(cs[k]))
            pula(p);
    const CampoLayout100 &c = cs[alvo];
    QString t;
    leTexto(p, t);
    if (c.valor())
        return t;
    if (c.formato == 'I')
        return QString(c.tamanho - t.size(), QLatin1Char('0')) + t;
    return t + QString(c.tamanho - t.size(), QLatin1Char(' '));
}

qint64 TabelaTemp::bytesUsados() const
{
    // Uses capacity rather than size, as the vectors hold memory for entries not yet filled.
    return m_bytes + qint64(m_linhas.capacity() * sizeof(Linha)) + qint64(m_filtro.capacity() * sizeof(quint32));
}

qint64 TabelaTemp::bytesEmArquivo() const
{
    return m_arquivo ? m_arquivo->gravados + qint64(m_arquivo->pendente.size()) : 0;
}

// ============================================================================
// ListaEventos

bool ListaEventos::contem(QStringView evento) const
{
    // Binary search, which relies on adiciona keeping the list sorted. The view is compared
    // directly, without building a QString for each lookup.
    auto it = std::lower_bound(m_eventos.cbegin(), m_eventos.cend(), evento,
                               [](const QString &a, QStringView b) { return QStringView(a).compare(b) < 0; });
    return it != m_eventos.cend() && QStringView(*it) == evento;
}

void ListaEventos::adiciona(const QString &evento)
{
    auto it = std::lower_bound(m_eventos.begin(), m_eventos.end(), evento);
    // lower_bound gives the first code not below the new one: if it is equal the code is already
    // there, otherwise that is the place that keeps the order.
    if (it == m_eventos.end() || *it != evento)
        m_eventos.insert(it, evento);
}

// ============================================================================
// helpers shared by the engine

QString TextoValor(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        // The type was just checked, so the stored value is read in place, with no conversion.
        return TextoData(*static_cast<const QDate *>(v.constData()));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight is written as a plain date, so a date column delivered
        // as a date-time gives the same text as a real date.
        if (dt.time() == QTime(0, 0))
            return TextoData(dt.date());
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 gives "0.3",
        // not "0.30000000000000004".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QString:
        return *static_cast<const QString *>(v.constData());
    default:
        return v.toString();
    }
}

void AbreCliente(TDM &dm)
{
    Dataset &q = dm.QrCliente;
    if (q.isOpen())
        return;
    // A connection or command already set on the query is kept; the defaults fill only what is
    // empty, and both must be in place before open.
    if (!q.conexao())
        q.setConexao(&dm.Conexao);
    if (q.commandText().trimmed().isEmpty())
        q.setCommandText(QStringLiteral("SELECT * FROM CADCLI"));
    q.open();
}

qlonglong InteiroDe(QStringView texto)
{
    bool ok = false;
    const qlonglong v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErroConversao(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto.toString()));
    return v;
}
