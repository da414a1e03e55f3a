/*
 * Checks a period file against the record layouts and gathers defects, warnings and totals. Lines
 * come from a byte array through divide() or from disk in blocks, and linha() takes each through
 * form, order, counter, fields, the checks by role and the sums. These steps share one Estado, so
 * lines must arrive in file order: record 000 on the first line sets the exercise and period that
 * later dates are judged by, and the counters are compared with the line before. conclui() adds
 * the findings about the whole file, hands over the result and installs a fresh Estado for the
 * next check.
 */
#include "generator/VerificaArquivo.h"

#include "generator/LayoutRegistro.h"
#include "generator/Cpf.h"
#include "generator/Periodos.h"
#include "platform/ArquivosNativos.h"

#include <QDate>
#include <QHash>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int TamanhoLinha = LayoutRegistro::TamanhoLinha;
constexpr int CampoContador = 2;   // the line counter, positions 4-13 of every record

// What the checker knows of some fields beyond their format.
enum class Papel {
    Exercicio,          // 000: the exercise year
    CodigoPeriodo,      // 000: the period code
    DataObrigatoria,    // a date that may not be zeros
    InicioPeriodo,      // 010: first day of the period declared in 000
    FimPeriodo,         // 010: last day of that period
    DataLancamento,     // 100: entry date, inside the exercise and the period
    SequenciaContabil,  // 100: consecutive from its first value
    Lado,               // 100: debit or credit, for the totals
    Cpf,                // check digits verified, a warning when wrong
};
struct PapelCampo {
    const char *tipo;
    int numero;
    Papel papel;
};
// A field gets a role by its record type and number. Each matching row is collected, so a field
// may have several roles, and the checks meet them in the order of the rows.
constexpr PapelCampo kPapeis[] = {
    {"000", 4, Papel::Exercicio},      {"000", 9, Papel::CodigoPeriodo},     {"000", 10, Papel::DataObrigatoria},
    {"010", 6, Papel::Cpf},            {"010", 7, Papel::InicioPeriodo},     {"010", 8, Papel::FimPeriodo},
    {"100", 6, Papel::SequenciaContabil}, {"100", 7, Papel::DataLancamento}, {"100", 10, Papel::Lado},
    {"100", 62, Papel::Cpf},           {"100", 63, Papel::Cpf},
};

// The fields of a record that play a part, with their layout: looked up
// once, since every line of the file asks.
struct CampoComPapel {
    // Borrowed from the layout, which has to outlive the static table that keeps this pointer.
    const CampoRegistro *campo;
    Papel papel;
};
const std::vector<CampoComPapel> &papeisDe(const LayoutRegistro &reg)
{
    // Built on the first call and only read afterwards; the references handed out stay valid
    // because the table never changes again.
    static const std::vector<std::pair<const LayoutRegistro *, std::vector<CampoComPapel>>> tabela = [] {
        std::vector<std::pair<const LayoutRegistro *, std::vector<CampoComPapel>>> t;
        for (const LayoutRegistro *l : LayoutRegistro::todos()) {
            std::vector<CampoComPapel> campos;
            for (const PapelCampo &p : kPapeis)
                if (l->tipo() == QLatin1String(p.tipo))
                    campos.push_back({&l->campo(p.numero), p.papel});
            t.emplace_back(l, std::move(campos));
        }
        return t;
    }();
    // Layouts are matched by address, so callers must pass the shared layout object: an equal copy
    // would get the empty list and skip its role checks.
    for (const auto &[l, campos] : tabela)
        if (l == &reg)
            return campos;
    static const std::vector<CampoComPapel> nenhum;
    return nenhum;
}

template <typename F>
void paraCadaPapel(const LayoutRegistro &reg, F &&f)
{
    for (const CampoComPapel &p : papeisDe(reg))
        f(*p.campo, p.papel);
}

// A date already found conforming (ddmmyyyy of a real day).
QDate leData(QStringView ddmmyyyy)
{
    // Reads `k` digits from index `i` without checking them. For "31012024" the calls below give
    // year 2024, month 1 and day 31.
    const auto n = [&ddmmyyyy](int i, int k) {
        int v = 0;
        for (int j = i; j < i + k; ++j)
            v = v * 10 + (ddmmyyyy[j].unicode() - u'0');
        return v;
    };
    return QDate(n(4, 4), n(2, 2), n(0, 2));
}

QString br(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Bytes that Windows-1252 leaves undefined: no character may be written as them.
bool byteIndefinido(unsigned char b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Whether a line holds no byte the form check reports (a control character
// or an undefined byte): one table look-up a byte, for millions of lines.
bool semBytesRuins(QByteArrayView v)
{
    static const auto ruins = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = b < 0x20 || byteIndefinido((unsigned char)b);
        return t;
    }();
    // The flags are combined with OR over the whole line, with no early exit, because a line with
    // a bad byte is the rare case.
    unsigned char algum = 0;
    for (char c : v)
        algum |= ruins[static_cast<unsigned char>(c)];
    return !algum;
}

bool soDigitos(QByteArrayView v)
{
    if (v.isEmpty())
        return false;
    for (char c : v)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Order of the blocks between record 000 and record 999.
int ordemBloco(QByteArrayView tipo)
{
    if (tipo == "010")
        return 1;
    if (tipo == "020")
        return 2;
    if (tipo == "100")
        return 3;
    // Records 000 and 999 and unknown types have no rank; ordem() leaves them out of the
    // comparison.
    return 0;
}

// A sum of cents that never overflows: the amounts are 15 digits and a file
// may hold millions of lines, so the low part carries into the high one.
struct Soma {
    // `baixo` stays below Base between calls, so adding 15 digits gives less than 2 x 10^15, far
    // within 64 bits. Adding 1 to 999999999999999 carries: `alto` becomes 1 and `baixo` 0.
    static constexpr quint64 Base = 1000000000000000ULL;   // 10^15
    quint64 alto = 0, baixo = 0;
    int linhas = 0;
    void soma(QStringView digitos)
    {
        // At most 15 digits reach here (the widest amount field).
        baixo += digitos.toULongLong();
        alto += baixo / Base;
        baixo %= Base;
        ++linhas;
    }
    QString texto() const
    {
        // The low part is padded to its 15 digits, or its leading zeros would vanish behind the
        // high part. With `alto` 1 and `baixo` 5 the cents read 1000000000000005, and the result
        // is 10000000000000.05.
        QString centavos = alto > 0 ? QString::number(alto) + QStringLiteral("%1").arg(baixo, 15, 10, QLatin1Char('0'))
                                    : QString::number(baixo);
        // Three digits at least, so that one is left before the point: 5 cents become "005" and
        // then "0.05".
        while (centavos.size() < 3)
            centavos.prepend(QLatin1Char('0'));
        return centavos.left(centavos.size() - 2) + QLatin1Char('.') + centavos.right(2);
    }
};

QString intervalo(int posicao, int tamanho)
{
    // The end is inclusive: position 4 with length 10 gives "posições 4-13".
    return tamanho <= 1 ? QStringLiteral("posição %1").arg(posicao)
                        : QStringLiteral("posições %1-%2").arg(posicao).arg(posicao + tamanho - 1);
}

QString textoBytes(QByteArrayView v)
{
    QString s;
    for (char c : v) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Printable ASCII stays as it is and other bytes are shown in hexadecimal, so 0xE7 reads
        // \xe7 and a broken record type remains legible in the message.
        s += (b >= 0x20 && b < 0x7F) ? QString(QLatin1Char(c)) : QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return s;
}

} // namespace

namespace {

// "Aviso - " + where + ": " + the defect; `onde` lists its parts.
QString textoAchado(const Achado &a, QStringList onde)
{
    // Position 0 means the finding has no place within the line, and an empty field name adds no
    // part either.
    if (a.posicao > 0)
        onde << intervalo(a.posicao, a.tamanho);
    if (!a.campo.isEmpty())
        onde << QStringLiteral("campo ") + a.campo;
    QString lugar = onde.join(QStringLiteral(", "));
    // Without the line number the text begins with "posição" or "campo", which needs its capital
    // here.
    if (!lugar.isEmpty())
        lugar[0] = lugar[0].toUpper();
    return (a.gravidade == Gravidade::Aviso ? QStringLiteral("Aviso - ") : QString())
        + (lugar.isEmpty() ? QString() : lugar + QStringLiteral(": ")) + a.descricao;
}

} // namespace

QString Achado::texto() const
{
    return textoAchado(*this, {linha > 0 ? QStringLiteral("Linha %1").arg(linha) : QStringLiteral("Arquivo")});
}

QString Achado::textoSemLinha() const
{
    // A finding about the whole file has no line to leave out, so it keeps the "Arquivo" prefix.
    return linha > 0 ? textoAchado(*this, {}) : texto();
}

QString FormataValorBr(const QString &decimal)
{
    QString inteiro = decimal.section(QLatin1Char('.'), 0, 0);
    // Decimals are padded on the right, not rounded or cut: "5" becomes "50", and a missing part
    // becomes "00".
    const QString cents = decimal.section(QLatin1Char('.'), 1, 1).leftJustified(2, QLatin1Char('0'));
    const bool negativo = inteiro.startsWith(QLatin1Char('-'));
    // The sign comes off before grouping, otherwise "-123" would turn into "-.123".
    if (negativo)
        inteiro.remove(0, 1);
    // Works from the right, so earlier insertions do not shift the places still to come: "1234567"
    // becomes "1234.567" at index 4, then "1.234.567" at index 1.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + cents;
}

// Everything one check remembers from line to line. It is replaced as a whole between files, so a
// new member needs only its initial value here and no reset code.
struct VerificaArquivo::Estado {
    ResultadoVerificacao r;
    int numero = 0;                 // lines seen
    qint64 contadorAnterior = 0;    // counter of the line before
    int ordemAnterior = 0;          // block of the record before (ordemBloco)
    bool viu999 = false;
    int linha999 = 0;
    // Stays -1 until the counter of record 999 has been read; conclui() then skips the comparison
    // instead of judging an unreadable number.
    qint64 contador999 = -1;
    // -1 until the first record 100 with a readable sequence, whose value is accepted whatever it
    // is.
    qint64 seqContabilAnterior = -1;
    // The period that record 000 declares.
    int ano = 0;
    QString codigo;
    QDate inicio, fim;              // invalid for the LOA and a rectifying file
    // The order of the keys is the order of the totals in the result. A std::map also keeps its
    // elements in place on insertion, which the pointers in somaPorCampo rely on.
    std::map<QString, Soma> somas;  // "tipo|campo|lado", the field number zero-padded
    QMap<QString, TotalValor> chaves;
    // The sum of each (record, field, side) met so far, found without its key.
    QHash<std::pair<const CampoRegistro *, char16_t>, Soma *> somaPorCampo;

    // The counts go on past LimiteAchados while the list stops growing, so a badly broken file
    // costs bounded memory and still reports its real number of defects. The finding takes its
    // line from `numero`, which must be set beforehand.
    void acha(Gravidade g, int posicao, int tamanho, const QString &campo, const QString &descricao)
    {
        (g == Gravidade::Defeito ? r.defeitos : r.avisos)++;
        if (r.achados.size() < ResultadoVerificacao::LimiteAchados)
            r.achados.append(Achado{g, numero, posicao, tamanho, campo, descricao});
    }
    void defeito(const QString &descricao, int posicao = 0, int tamanho = 0, const QString &campo = {})
    {
        acha(Gravidade::Defeito, posicao, tamanho, campo, descricao);
    }
    void defeito(const CampoRegistro &c, const QString &descricao)
    {
        acha(Gravidade::Defeito, c.inicio, c.tamanho, c.rotulo(), descricao);
    }
    void aviso(const CampoRegistro &c, const QString &descricao)
    {
        acha(Gravidade::Aviso, c.inicio, c.tamanho, c.rotulo(), descricao);
    }

    void forma(QByteArrayView l, FimLinha fim);
    void ordem(QByteArrayView tipo);
    void contador(QStringView l, const LayoutRegistro &reg);
    void campos(QStringView l, const LayoutRegistro &reg);
    void sequenciaContabil(QStringView l, const LayoutRegistro &reg);
    void periodo000(QStringView l, const LayoutRegistro &reg);
    void datas(QStringView l, const LayoutRegistro &reg);
    void cpfs(QStringView l, const LayoutRegistro &reg);
    void totaliza(QStringView l, const LayoutRegistro &reg);
    void conclui();

    // The period that record 000 declares (010 dates, 100 entry dates).
    struct Intervalo {
        QDate inicio, fim;
    };
    QVector<Intervalo> periodos010;   // the 010 dates allowed (several for a rectifying file)
    Intervalo periodo100;             // invalid dates: only the exercise is checked
};

// Length, end mark, line end and bytes.
void VerificaArquivo::Estado::forma(QByteArrayView l, FimLinha fim)
{
    if (fim == FimLinha::SoLf)
        defeito(QStringLiteral("a linha termina só com LF; o arquivo deve usar CR LF."));
    else if (fim == FimLinha::Nenhum)
        defeito(QStringLiteral("a última linha não termina com CR LF."));
    // Counts bytes, which equal characters in Windows-1252. The line is still checked further, as
    // far as it goes.
    if (l.size() != TamanhoLinha)
        defeito(QStringLiteral("a linha tem %1 caracteres; deveria ter %2.").arg(l.size()).arg(TamanhoLinha));
    if (semBytesRuins(l))   // nearly every line: nothing below to find
        return;
    // Second pass, for the rare line that holds a bad byte: each one becomes its own defect, with
    // a position counted from 1.
    for (qsizetype i = 0; i < l.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(l.at(i));
        if (byteIndefinido(b))
            defeito(QStringLiteral("o byte 0x%1 não é um caractere de Windows-1252.")
                        .arg(QString::number(b, 16).toUpper()),
                    int(i) + 1, 1);
        else if (b < 0x20)
            defeito(QStringLiteral("caractere de controle (código %1) dentro da linha.").arg(b), int(i) + 1, 1);
    }
}

void VerificaArquivo::Estado::ordem(QByteArrayView tipo)
{
    const QString t = QString::fromLatin1(tipo);
    // After the first 999 this is the only order defect a line can get, and linha999 keeps
    // pointing at that first one.
    if (viu999) {
        defeito(QStringLiteral("linha depois do registro 999, que deve ser o último."));
        return;
    }
    if (numero == 1 && tipo != "000")
        defeito(QStringLiteral("o arquivo deve começar pelo registro 000."), 1, 3);
    if (numero > 1 && tipo == "000")
        defeito(QStringLiteral("registro 000 repetido: só a primeira linha é registro 000."), 1, 3);
    const int bloco = ordemBloco(tipo);
    // Equal ranks pass, since a block may have many lines. A 020 after a 100 compares 2 with 3 and
    // is reported.
    if (bloco > 0 && bloco < ordemAnterior)
        defeito(QStringLiteral("registro %1 depois de um registro posterior: a ordem é 000, 010, 020, 100 e 999.")
                    .arg(t),
                1, 3);
    // Follows the misplaced record down as well, so in 100, 020, 020 only the first 020 is
    // reported and not every line of the block.
    if (bloco > 0)
        ordemAnterior = bloco;
    if (tipo == "999") {
        viu999 = true;
        linha999 = numero;
    }
}

void VerificaArquivo::Estado::contador(QStringView l, const LayoutRegistro &reg)
{
    const CampoRegistro &c = reg.campo(CampoContador);
    const QStringView v = LayoutRegistro::corta(l, c);
    if (!LayoutRegistro::conforme(c, v))
        return;   // the field check reports it
    const qint64 lido = v.toLongLong();
    if (lido != contadorAnterior + 1)
        defeito(c, QStringLiteral("o contador de linhas é %1; esperado %2 (a contagem segue 1, 2, 3...).")
                        .arg(lido)
                        .arg(contadorAnterior + 1));
    // Goes on from the value read, not the one expected: counters 1, 2, 5, 6 give one defect, at
    // 5, instead of one for each later line.
    contadorAnterior = lido;
    if (&reg == &LayoutRegistro::r999())
        contador999 = lido;
}

void VerificaArquivo::Estado::conclui()
{
    numero = 0;   // findings of the file as a whole
    if (r.linhas == 0) {
        defeito(QStringLiteral("o arquivo está vazio."));
        return;
    }
    if (!viu999)
        defeito(QStringLiteral("falta o registro 999 no fim do arquivo."));
    else if (contador999 >= 0 && contador999 != linha999) {
        // This finding does belong to a line, so the number is set back to that of the 999.
        numero = linha999;
        defeito(LayoutRegistro::r999().campo(CampoContador), QStringLiteral("o registro 999 informa %1 linhas; o arquivo tem %2.").arg(contador999).arg(linha999));
    }
    // `somas` and `chaves` share their keys: the labels come from one, the line count and the sum
    // from the other.
    for (const auto &[chave, soma] : somas) {
        TotalValor t = chaves.value(chave);
        t.linhas = soma.linhas;
        t.valor = soma.texto();
        r.totais.append(t);
    }
}

// Every field against its format and fixed text.
void VerificaArquivo::Estado::campos(QStringView l, const LayoutRegistro &reg)
{
    for (const CampoRegistro &c : reg.campos()) {
        const QStringView v = LayoutRegistro::corta(l, c);
        if (v.size() < c.tamanho || LayoutRegistro::conforme(c, v))
            continue;   // a short line is reported once, by its length
        // The fixed texts are sorted out before the format is looked at. The last branch words
        // whatever remains as a numeric field, so another kind of field that can fail conforme()
        // needs its own branch above it.
        if (c.ehFixo() && qstrcmp(c.fixo, "*") == 0)
            defeito(c, QStringLiteral("falta o \"*\" na posição 1200."));
        else if (c.ehFixo() && qstrlen(c.fixo) == 0)
            defeito(c, QStringLiteral("deveria estar em branco; contém \"%1\".").arg(v.trimmed().left(40)));
        else if (c.ehFixo())
            defeito(c, QStringLiteral("deveria conter \"%1\"; contém \"%2\".").arg(QString::fromUtf8(c.fixo), v));
        else if (c.formato == 'D')
            defeito(c, QStringLiteral("data inválida \"%1\" (o formato é ddmmaaaa, ou zeros quando não há data).")
                           .arg(v));
        else
            defeito(c, QStringLiteral("campo numérico com \"%1\": só são aceitos dígitos.").arg(v));
    }
}

// Record 000 declares the exercise and the period the other dates must match.
void VerificaArquivo::Estado::periodo000(QStringView l, const LayoutRegistro &reg)
{
    paraCadaPapel(reg, [&](const CampoRegistro &c, Papel papel) {
        const QStringView v = LayoutRegistro::corta(l, c);
        if (!LayoutRegistro::conforme(c, v))
            return;
        if (papel == Papel::Exercicio)
            ano = v.toInt();
        else if (papel == Papel::CodigoPeriodo)
            codigo = v.toString();
    });
    // An exercise field that did not conform left `ano` at 0 and ends here too. With `ano` 0 and
    // no periods stored, datas() makes no comparison with exercise or period and only rejects
    // zeros.
    if (ano < 1900) {
        defeito(reg.campo(4), QStringLiteral("exercício inválido."));
        ano = 0;
        return;
    }
    const auto intervalo = [this](const PeriodoGeracao &p) {
        if (p.inicio.isEmpty())   // the LOA: record 010 carries 1 January to 30 April
            return Intervalo{QDate(ano, 1, 1), QDate(ano, 4, 30)};
        // The period's bounds carry day and month with a trailing point, and the exercise
        // completes them: "01.05." with 2024 is parsed as 01.05.2024.
        return Intervalo{QDate::fromString(p.inicio + QString::number(ano), QStringLiteral("dd.MM.yyyy")),
                         QDate::fromString(p.fim + QString::number(ano), QStringLiteral("dd.MM.yyyy"))};
    };
    if (codigo == QLatin1String("998")) {   // rectifying: any period of the exercise
        // periodo100 stays invalid here, so the entry dates of a rectifying file are held to the
        // exercise alone.
        for (const PeriodoGeracao &p : Periodos())
            periodos010.append(intervalo(p));
        return;
    }
    const PeriodoGeracao *p = BuscaPeriodo(codigo);
    // An unknown code leaves periodos010 empty but keeps `ano`: the 010 dates are then not
    // compared, while entry dates are still checked against the year.
    if (!p) {
        defeito(reg.campo(9), QStringLiteral("período \"%1\" desconhecido: use 401, 402, 403, 901, 999 ou 998 "
                                             "(retificadora).")
                                  .arg(codigo));
        return;
    }
    periodos010.append(intervalo(*p));
    // For the LOA the interval serves the 010 dates only; its entries are judged by the year.
    if (!p->inicio.isEmpty())
        periodo100 = periodos010.first();
}

void VerificaArquivo::Estado::datas(QStringView l, const LayoutRegistro &reg)
{
    paraCadaPapel(reg, [&](const CampoRegistro &c, Papel papel) {
        const QStringView v = LayoutRegistro::corta(l, c);
        // Skips the roles that are not dates, and malformed dates, which campos() has reported
        // already.
        if (c.formato != 'D' || !LayoutRegistro::conforme(c, v))
            return;
        // Zeros conform to the date format, but a date field with a role must be filled in. For
        // DataObrigatoria this is the whole check.
        if (v == QLatin1String("00000000")) {
            defeito(c, QStringLiteral("a data não pode ficar em zeros."));
            return;
        }
        const QDate data = leData(v);
        if ((papel == Papel::InicioPeriodo || papel == Papel::FimPeriodo) && !periodos010.isEmpty()) {
            // One matching period is enough. The list holds a single interval except in a
            // rectifying file, where the message also leaves the interval out.
            bool confere = false;
            for (const Intervalo &i : periodos010)
                confere = confere || data == (papel == Papel::InicioPeriodo ? i.inicio : i.fim);
            if (!confere)
                defeito(c, QStringLiteral("%1 não confere com o período %2 de %3 declarado no registro 000%4.")
                               .arg(br(data), codigo)
                               .arg(ano)
                               .arg(periodos010.size() == 1
                                        ? QStringLiteral(" (%1 a %2)")
                                              .arg(br(periodos010.first().inicio), br(periodos010.first().fim))
                                        : QString()));
        } else if (papel == Papel::DataLancamento && ano > 0) {
            // Both ends of the period are allowed. The year is looked at only when the period
            // raised nothing, so one date gives at most one defect.
            if (periodo100.inicio.isValid() && (data < periodo100.inicio || data > periodo100.fim))
                defeito(c, QStringLiteral("%1 fora do período %2 de %3 declarado no registro 000 (%4 a %5).")
                               .arg(br(data), codigo)
                               .arg(ano)
                               .arg(br(periodo100.inicio), br(periodo100.fim)));
            else if (data.year() != ano)
                defeito(c, QStringLiteral("%1 fora do exercício %2 declarado no registro 000.").arg(br(data)).arg(ano));
        }
    });
}

void VerificaArquivo::Estado::sequenciaContabil(QStringView l, const LayoutRegistro &reg)
{
    paraCadaPapel(reg, [&](const CampoRegistro &c, Papel papel) {
        const QStringView v = LayoutRegistro::corta(l, c);
        if (papel != Papel::SequenciaContabil || !LayoutRegistro::conforme(c, v))
            return;
        const qint64 lido = v.toLongLong();
        // The first value is free because the sequence continues from an earlier period. After a
        // gap it goes on from the value read: 7, 8, 10, 11 is reported once, at 10.
        if (seqContabilAnterior >= 0 && lido != seqContabilAnterior + 1)
            defeito(c, QStringLiteral("a sequência contábil é %1; esperado %2 (os registros 100 seguem sem saltos).")
                           .arg(lido)
                           .arg(seqContabilAnterior + 1));
        seqContabilAnterior = lido;
    });
}

void VerificaArquivo::Estado::cpfs(QStringView l, const LayoutRegistro &reg)
{
    paraCadaPapel(reg, [&](const CampoRegistro &c, Papel papel) {
        const QStringView v = LayoutRegistro::corta(l, c);
        if (papel != Papel::Cpf || !LayoutRegistro::conforme(c, v))
            return;
        // Zeros get a message of their own and do not reach the check digits. Otherwise the last
        // 11 digits are tested, whatever the width of the field. Both cases are warnings and leave
        // the defect count alone.
        if (v.count(u'0') == v.size())
            aviso(c, QStringLiteral("CPF não informado (zeros)."));
        else if (!cpfValido(v.right(11).toString()))
            aviso(c, QStringLiteral("CPF %1 com dígitos verificadores inválidos.").arg(v));
    });
}

void VerificaArquivo::Estado::totaliza(QStringView l, const LayoutRegistro &reg)
{
    QStringView lado;
    // The side has to be known before any amount is added, so the roles are walked first. A record
    // without such a field leaves it empty, and its amounts are summed under no side.
    paraCadaPapel(reg, [&](const CampoRegistro &c, Papel papel) {
        if (papel == Papel::Lado)
            lado = LayoutRegistro::corta(l, c).trimmed();
    });
    // A side of one character (or none) finds its sum at once; another one
    // (a defect reported elsewhere) goes by its key.
    const bool ladoSimples = lado.size() <= 1;
    const char16_t ladoChave = lado.isEmpty() ? 0 : lado[0].unicode();
    for (const CampoRegistro &c : reg.campos()) {
        if (!c.valor())
            continue;
        const QStringView v = LayoutRegistro::corta(l, c);
        // Keeps unreadable amounts out of the totals; Soma::soma() expects nothing but digits.
        if (!LayoutRegistro::conforme(c, v))
            continue;
        const std::pair<const CampoRegistro *, char16_t> rapida{&c, ladoChave};
        // Normally this hash look-up is all an amount costs. The text key is built only the first
        // time a field and side meet, or for a side longer than one character, whose first
        // character alone would mix it up with another.
        Soma *soma = ladoSimples ? somaPorCampo.value(rapida) : nullptr;
        if (!soma) {
            // Zero-padding makes text order equal number order: "009" sorts before "010", whereas
            // "9" would come after "10".
            const QString chave =
                QStringLiteral("%1|%2|%3").arg(reg.tipo()).arg(c.numero, 3, 10, QLatin1Char('0')).arg(lado);
            if (!chaves.contains(chave))
                chaves.insert(chave, TotalValor{reg.tipo(), c.rotulo(), lado.toString(), 0, {}});
            // Creates the sum when the key is new; its address stays valid for the life of
            // `somas`, so it can be remembered below.
            soma = &somas[chave];
            if (ladoSimples)
                somaPorCampo.insert(rapida, soma);
        }
        soma->soma(v);
    }
}

QString DecodificaCp1252(QByteArrayView bytes)
{
    // 0x80-0x9F; the undefined bytes become U+FFFD so that every byte stays one character.
    static const char16_t k80[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    // Outside 0x80-0x9F a Windows-1252 byte has the value of its Unicode character, so only those
    // 32 need the table above.
    static const auto caracteres = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = (b >= 0x80 && b < 0xA0) ? k80[b - 0x80] : char16_t(b);
        return t;
    }();
    // Left uninitialised because the loop fills every position. The text has exactly one UTF-16
    // unit per byte, so field positions are the same in both.
    QString s(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = caracteres[static_cast<unsigned char>(bytes[i])];
    return s;
}

VerificaArquivo::VerificaArquivo() : d(std::make_unique<Estado>()) {}
// Placed after the definition of Estado, which the unique_ptr must know in full to delete it.
VerificaArquivo::~VerificaArquivo() = default;

void VerificaArquivo::linha(QByteArrayView l, FimLinha fim)
{
    Estado &e = *d;
    // Comes first, because acha() stamps each finding with this number.
    ++e.numero;
    ++e.r.linhas;
    e.forma(l, fim);
    // A line may be shorter than the three characters of a record type, and first() must not be
    // asked for more than there is.
    const QByteArrayView tipo = l.first(std::min<qsizetype>(3, l.size()));
    const QString texto = DecodificaCp1252(l);
    const LayoutRegistro *reg = LayoutRegistro::doTipo(QStringView(texto).left(3));
    e.r.linhasPorTipo[reg ? reg->tipo() : QStringLiteral("???")]++;
    // Works on the raw type and before the unknown types leave, so that a stray line after the 999
    // is noticed whatever it holds.
    e.ordem(tipo);
    if (!reg) {
        e.defeito(QStringLiteral("tipo de registro desconhecido \"%1\".").arg(textoBytes(tipo)), 1, 3);
        return;
    }
    e.contador(texto, *reg);
    e.campos(texto, *reg);
    // Only the first line may declare the period. Reading a repeated 000 would add a second
    // interval to periodos010 and loosen the checks on the 010 dates.
    if (reg == &LayoutRegistro::r000() && e.numero == 1)
        e.periodo000(texto, *reg);
    e.sequenciaContabil(texto, *reg);
    e.datas(texto, *reg);
    e.cpfs(texto, *reg);
    e.totaliza(texto, *reg);
}

ResultadoVerificacao VerificaArquivo::conclui()
{
    d->conclui();
    ResultadoVerificacao r = std::move(d->r);
    // The old Estado has given its result away and still holds the counters of this file, so the
    // next check needs a new one.
    d = std::make_unique<Estado>();
    return r;
}

// Splits at LF and removes the CR before it: "abc\r\nde" gives "abc" with CrLf, then "de" with
// Nenhum. A final LF does not produce an empty extra line. The views point into `bytes` and last
// only as long as it does.
void VerificaArquivo::divide(const QByteArray &bytes, const std::function<void(QByteArrayView, FimLinha)> &porLinha)
{
    qsizetype inicio = 0;
    while (inicio < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', inicio);
        if (lf < 0) {
            porLinha(QByteArrayView(bytes).sliced(inicio), FimLinha::Nenhum);
            return;
        }
        // The first test keeps the look back inside the current line; for an empty line the byte
        // before belongs to the previous one, or does not exist.
        const bool cr = lf > inicio && bytes.at(lf - 1) == '\r';
        porLinha(QByteArrayView(bytes).sliced(inicio, lf - inicio - (cr ? 1 : 0)), cr ? FimLinha::CrLf : FimLinha::SoLf);
        inicio = lf + 1;
    }
}

ResultadoVerificacao VerificaArquivo::verificaBytes(const QByteArray &bytes)
{
    divide(bytes, [this](QByteArrayView l, FimLinha f) { linha(l, f); });
    return conclui();
}

// Takes the place of linha() for a line too long to be kept. It keeps the same line counts going,
// so that the numbers of later findings still match the file.
void VerificaArquivo::linhaLonga(qint64 bytes)
{
    Estado &e = *d;
    ++e.numero;
    ++e.r.linhas;
    ++e.contadorAnterior;   // counted as a line, so the next counter is judged as usual
    e.r.linhasPorTipo[QStringLiteral("???")]++;
    e.defeito(QStringLiteral("a linha tem %1 bytes, mais que os %2 de uma linha do arquivo (%3 caracteres, CR e "
                             "LF); não foi verificada.")
                  .arg(bytes)
                  .arg(TamanhoLinha + 2)
                  .arg(TamanhoLinha));
}

namespace {

// Reads the lines of `arquivo` keeping at most `limite` bytes of one line
// (its CR included): a longer line goes to `longa` with its size and is
// skipped to its end, so that memory does not grow with a file without line
// breaks. False when a read fails.
bool leLinhasLimitadas(ArquivoNativo &arquivo, qsizetype limite,
                       const std::function<void(QByteArrayView, FimLinha)> &porLinha,
                       const std::function<void(qint64)> &longa)
{
    QByteArray bloco(1 << 16, Qt::Uninitialized);
    QByteArray linha;
    linha.reserve(limite);
    qint64 tamanho = 0;   // bytes of the current line, also those not kept
    auto termina = [&](bool comLf) {
        // Past the limit `linha` holds only part of the text, so just the size is passed on, with
        // the LF added to it.
        if (tamanho > limite) {
            longa(tamanho + (comLf ? 1 : 0));
        } else {
            // Looks for the CR in the assembled line, not in the block, since CR and LF may fall
            // into different blocks.
            const bool cr = comLf && linha.endsWith('\r');
            porLinha(QByteArrayView(linha).first(linha.size() - (cr ? 1 : 0)),
                     !comLf ? FimLinha::Nenhum : cr ? FimLinha::CrLf : FimLinha::SoLf);
        }
        linha.clear();
        tamanho = 0;
    };
    for (;;) {
        const qint64 n = arquivo.le(bloco.data(), bloco.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        qsizetype inicio = 0;
        while (inicio < n) {
            const char *lf = static_cast<const char *>(std::memchr(bloco.constData() + inicio, '\n', size_t(n - inicio)));
            const qsizetype fim = lf ? qsizetype(lf - bloco.constData()) : qsizetype(n);
            const qsizetype k = fim - inicio;
            // Once a piece does not fit, none of the later ones will, because `tamanho` only
            // grows. With a limit of 10 and pieces of 8 and 5 bytes, the second makes 13 and the
            // line goes to `longa`.
            if (tamanho + k <= limite)
                linha.append(bloco.constData() + inicio, k);
            tamanho += k;
            // The line continues in the next block, and what was gathered so far stays in `linha`
            // and `tamanho`.
            if (!lf)
                break;
            termina(true);
            inicio = fim + 1;
        }
    }
    // A last line without LF is still delivered; nothing is when the file ends right after an LF,
    // as in divide().
    if (tamanho > 0)
        termina(false);
    return true;
}

} // namespace

ResultadoVerificacao VerificaArquivo::verificaArquivo(const QString &caminho)
{
    QString motivo;
    ArquivoNativo f = ArquivoNativo::leituraRegular(caminho, &motivo);
    if (!f.valido()) {
        ResultadoVerificacao r;
        r.legivel = false;
        r.erroLeitura = QStringLiteral("Não foi possível ler o arquivo ") + caminho + QStringLiteral(": ") + motivo;
        return r;
    }
    // The limit allows for the CR besides the characters of the line. A line of that size without
    // a CR still reaches linha(), which reports its length.
    const bool lido = leLinhasLimitadas(
        f, TamanhoLinha + 1, [this](QByteArrayView l, FimLinha fim) { linha(l, fim); },
        [this](qint64 bytes) { linhaLonga(bytes); });
    if (!lido) {
        ResultadoVerificacao r;
        r.legivel = false;
        r.erroLeitura = QStringLiteral("Erro ao ler o arquivo ") + caminho + QStringLiteral(": ") + f.motivo();
        // Drops what the lines read before the failure left behind, so that it does not leak into
        // the next check.
        d = std::make_unique<Estado>();
        return r;
    }
    return conclui();
}
