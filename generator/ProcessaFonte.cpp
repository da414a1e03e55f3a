// The entry row processor: turns every row of a record-100 source into one
// pending line of the work table.

#include "config/Configuracao.h"
#include "config/Erro.h"
#include "data/BaseDados.h"
#include "data/Decimal.h"
#include "data/LinhasConsulta.h"
#include "data/PacoteXml.h"
#include "generator/AlteracaoCampo.h"
#include "generator/Funcoes.h"
#include "generator/DescricaoExecucao.h"
#include "generator/MotorRegistro100.h"
#include "generator/SaidaGeracao.h"
#include "generator/Layout100.h"
#include "generator/Pendencias.h"
#include "generator/Registro100.h"
#include "generator/ConstrucaoLinhas.h"

#include "generator/MapaOrdenado.h"

#include <QSet>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>
#include <algorithm>
#include <mutex>

namespace {

// The source columns the processor reads: the catalogue's, by name.
using Col = Catalogo::Coluna;
using namespace Catalogo;
constexpr int NumCols = Catalogo::NumColunas;

// Columns copied into their field, formatted by the field's format in the
// record's layout (an amount keeps its raw text until the line is written).
// Grouped by the step of the row in which they are filled.
struct Simples {
    Col col;
    int campo;
};
constexpr Simples kCabeca[] = {
    {ESFERA, 4}, {ORGAO, 5}, {DATA_LANCAMENTO, 7},
};
constexpr Simples kOrcamento[] = {
    {VINCULO, 14}, {TIPO_ORCAMENTO, 15}, {ADM, 16}, {FUNCAO, 17},
    {SUBFUNCAO, 18}, {PROGRAMA, 19}, {NOME_PROGRAMA, 20}, {PROJATIV, 21},
    {NOME_PROJATIV, 23},
};
constexpr Simples kDocumento[] = {
    {TIPO_ALTERACAO, 25}, {LEI, 26}, {DATA_LEI, 27}, {DECRETO, 28},
    {DATA_DECRETO, 29}, {NUMERO_DOCUMENTO, 30}, {TIPO_DOCUMENTO, 31},
};
constexpr Simples kCredor[] = {
    {NOME_CREDOR, 33}, {TIPO_EMPENHO, 34}, {MODALIDADE_LICITACAO, 35},
    {TIPO_LICITACAO, 36}, {NUMERO_LICITACAO, 37}, {DATA_LICITACAO, 38}, {OBJETO, 39},
    {APURACAO, 40}, {PUBLICACAO, 41}, {DATA_PUBLICACAO, 42}, {VALOR_ADJUDICADO, 43},
    {TIPO_DOC_FISCAL, 44}, {SERIE_NOTA, 45}, {NUMERO_NOTA, 46}, {DATA_NOTA, 47},
    {ICMS_NOTA, 48}, {ICMS_RETIDO, 49}, {SERIE_SELO, 50}, {NUMERO_SELO, 51},
    {PERIODO_REFERENCIA, 52}, {CFOP, 53}, {ISS_NOTA, 54}, {INSS_NOTA, 55},
    {VALIDADE_NOTA, 56}, {BANCO, 57}, {AGENCIA, 58}, {CONTA_CORRENTE, 59},
    {TIPO_TRANSACAO, 60}, {NUMERO_TRANSACAO, 61},
};

// A line's width of blanks, copied over a line instead of written one by one.
const QString &brancos()
{
    static const QString b(Layout100::TamanhoLinha, QLatin1Char(' '));
    return b;
}

// One source row being turned into a line.
class Montador {
public:
    Montador() : m_linha(Layout100::TamanhoLinha, QLatin1Char(' '))
    {
        // The layout's fields by number, looked up once (21 and 22 share one).
        m_campos.fill(nullptr);
        m_ordemValor.fill(-1);
        for (const CampoLayout100 &c : Layout100::campos())
            if (c.numero >= 1 && c.numero < int(m_campos.size())) {
                m_campos[size_t(c.numero)] = &c;
                if (c.valor())
                    m_ordemValor[size_t(c.numero)] = Layout100::ordemValor(c.numero);
            }
        m_campos[22] = m_campos[21];
    }

    void inicia()
    {
        std::copy_n(brancos().constData(), m_linha.size(), m_linha.data());
        poePronto(1, u"100");
        for (auto &v : m_valores)
            atribui(v, u"0");
        m_alteracoes.clear();
    }

    // Formats `valor` with the field's format into its positions; an
    // amount keeps its raw text until the line is written.
    void poe(int campo, QStringView valor)
    {
        const CampoLayout100 &c = doNumero(campo);
        if (c.valor()) {
            atribui(m_valores[size_t(m_ordemValor[size_t(campo)])], valor);
            return;
        }
        m_tmp.resize(0);   // keeps the buffer
        CorteCampo corte;
        FormataCampo(m_tmp, QChar::fromLatin1(c.formato), valor, c.tamanho, &corte);
        copia(c, m_tmp);
        if (!m_alteracoes.empty())   // a field set again: what its former value changed goes
            std::erase_if(m_alteracoes, [&c](const AlteracaoCampo &a) { return a.campo == c.numero; });
        ConfereCampo(m_alteracoes, c, valor, m_tmp, corte);
    }
    // The amounts, once the line is complete: `sinalNoLado` when a negative
    // amount went to the other side.
    void confereValores(bool sinalNoLado)
    {
        for (const CampoLayout100 *c : m_campos)
            if (c && c->valor())
                ConfereValor(m_alteracoes, *c, m_valores[size_t(m_ordemValor[size_t(c->numero)])],
                             sinalNoLado && c->numero == 13);
    }
    const AlteracoesLinha &alteracoes() const { return m_alteracoes; }
    void poePronto(int campo, QStringView texto) { copia(doNumero(campo), texto); }
    QStringView campo(int numero) const
    {
        const CampoLayout100 &c = doNumero(numero);
        return QStringView(m_linha).mid(c.inicio - 1, c.tamanho);
    }

    const QString &linha() const { return m_linha; }
    const std::array<QString, TabelaTemp::NumeroValores> &valores() const { return m_valores; }

private:
    const CampoLayout100 &doNumero(int numero) const
    {
        const CampoLayout100 *c = numero >= 0 && numero < int(m_campos.size()) ? m_campos[size_t(numero)] : nullptr;
        return c ? *c : Layout100::campo(numero);   // raises for a number not in the layout
    }
    // A text over the buffer the string already has.
    static void atribui(QString &destino, QStringView texto)
    {
        destino.resize(0);
        destino.append(texto);
    }

    void copia(const CampoLayout100 &c, QStringView t)
    {
        QChar *d = m_linha.data() + (c.inicio - 1);
        const qsizetype n = std::min<qsizetype>(t.size(), c.tamanho);
        std::copy_n(t.data(), n, d);
        std::copy_n(brancos().constData(), c.tamanho - n, d + n);   // a field lies within the line
    }

    QString m_linha;
    QString m_tmp;
    std::array<QString, TabelaTemp::NumeroValores> m_valores;
    std::array<const CampoLayout100 *, 65> m_campos;
    std::array<int, 65> m_ordemValor;
    AlteracoesLinha m_alteracoes;
};

bool negativo(const QString &valor)
{
    if (valor.trimmed().isEmpty())
        return false;    // a null amount reads as 0
    QString canonico;
    if (!Decimal::normaliza(valor, canonico))
        throw ErroConversao(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(valor));
    return Decimal::compara(canonico, u"0") < 0;
}

// FICHA read as a whole number, written with at least six digits.
QString fichaSeisDigitos(const QString &ficha)
{
    qlonglong n = 0;
    if (!ficha.trimmed().isEmpty()) {
        bool ok = false;
        n = ficha.trimmed().toLongLong(&ok);
        if (!ok) {
            // an exact decimal with no fraction ("123.00") is still a whole number
            QString canonico;
            const qsizetype ponto = Decimal::normaliza(ficha, canonico) ? canonico.indexOf(QLatin1Char('.')) : -2;
            bool fracaoZero = ponto >= 0;
            for (qsizetype k = ponto + 1; fracaoZero && k < canonico.size(); ++k)
                fracaoZero = canonico[k] == QLatin1Char('0');
            if (fracaoZero)
                n = canonico.left(ponto).toLongLong(&ok);
            if (!ok)
                throw ErroConversao(QStringLiteral("'%1' não é um valor inteiro válido").arg(ficha));
        }
    }
    const QString d = QString::number(n < 0 ? -n : n).rightJustified(6, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + d : d;
}

QString pastaTabdef(const Ambiente &amb)
{
    QString p = RetornaCaminho(amb, QStringLiteral("TD"));
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
        p += amb.separador;
    return p;
}

using BlocoConstruido = std::vector<LinhaConstruida>;

// One source row being turned into a pending line: where the source's
// columns are, the row's texts, and the line being built, step by step.
// Building reads the engine's lookups only, so several rows may be built
// at once, each by a LinhaFonte of its own; what a row logs is kept with it.
struct LinhaFonte {
    MotorRegistro100 &motor;
    bool modoBalanco;
    int eventos;         // 0 event 9000, 1 the court's events
    bool balanco2014;
    QString cgc;         // the municipality's CNPJ, for a row without a creditor
    QString titulo;      // the source's block
    std::array<int, NumCols> ix{};          // -1 = the source does not deliver the column
    std::array<QString, NumCols> v;         // texts of the current row
    Montador m;
    RegistrosAdiados *registros = nullptr;  // of the row being built

    bool tem(Col c) const { return ix[size_t(c)] >= 0; }

    void le(const QVector<QVariant> &linha)
    {
        for (int c = 0; c < NumCols; ++c)
            v[size_t(c)] = ix[size_t(c)] >= 0 ? TextoValor(linha.at(ix[size_t(c)])) : QString();
    }
    void log(const QString &arquivo, const QString &descricao, const QString &resolver, const Correcao &correcao)
    {
        registros->push_back({arquivo, descricao, resolver, correcao, {}, {}});
    }
    template <typename Tabela>
    void poeSimples(const Tabela &tabela)
    {
        for (const Simples &s : tabela)
            m.poe(s.campo, v[s.col]);
    }
    // The same; an amount the source does not deliver is 0.
    template <typename Tabela>
    void poeSimplesComPadrao(const Tabela &tabela)
    {
        for (const Simples &s : tabela) {
            if (Layout100::campo(s.campo).valor() && !tem(s.col))
                m.poe(s.campo, u"0");
            else
                m.poe(s.campo, v[s.col]);
        }
    }

    void constroi(const QVector<QVariant> &linha, LinhaConstruida &l);
    void eventoEConta();
    void ladoEHistorico();
    void historicoDoTcm();
    void fonteDeRecurso();
    void assinantesECategoria();
};

// The event the revenue collection source gives every row.
constexpr QStringView EventoArrecadacao = u"49999";

// 3-4. event code and account.
void LinhaFonte::eventoEConta()
{
    if (modoBalanco) {
        if (eventos == 0)
            m.poePronto(8, u"9000");
        else
            m.poe(8, motor.Retorna_Grupo(v[EVEN], v[GREVEN], QStringLiteral("E")));
    } else if (v[EVENTO] == EventoArrecadacao) {
        // The revenue collection declares its event as this constant, which
        // the four-digit field carries as 4999 by the layout's own rule: a
        // cut of the program's constant, not of data, so nothing to log.
        m.poePronto(8, u"4999");
    } else {
        m.poe(8, v[EVENTO]);
    }

    // The event's PCASP account in the balance of 2014, otherwise the row's
    // own account (correlated in the balance of 2014).
    if (tem(CONTA)) {
        const QString pcasp = motor.Retorna_Grupo(v[EVEN], v[GREVEN], QStringLiteral("C"));
        if (!pcasp.isEmpty() && balanco2014)
            m.poe(9, pcasp);
        else
            m.poe(9, motor.Retorna_plano(QStringLiteral("C"), v[CONTA]));
    } else {
        m.poe(9, {});
    }
}

// 5-6. side and history code.
void LinhaFonte::ladoEHistorico()
{
    // A negative amount is written without its sign, so it goes to the other
    // side; an inverted account swaps once more.
    if (tem(OPERACAO)) {
        const bool inv = motor.Retorna_plano(QStringLiteral("I"), v[CONTA]) == QLatin1String("S");
        const bool neg = negativo(v[VALOR]);
        const bool debito = v[OPERACAO] == QLatin1String("D");
        if (!neg && !inv)
            m.poe(10, v[OPERACAO]);
        else if (neg && inv)
            m.poePronto(10, debito ? QStringView(u"D") : QStringView(u"C"));
        else
            m.poePronto(10, debito ? QStringView(u"C") : QStringView(u"D"));
    }

    if (modoBalanco) {
        if (eventos == 0)
            m.poePronto(11, u"90001");
        else
            m.poe(11, motor.Retorna_Grupo(v[EVEN], v[GREVEN], QStringLiteral("H")));
    } else if (tem(HISTORICO)) {
        if (ValorAusente(v[HISTORICO])) {
            const QString empenho = ChaveEmpenhoDaLinha(v[TIPO_DOCUMENTO], v[NUMERO_DOCUMENTO]);
            log(QStringLiteral("Despesa Realizada"), QStringLiteral("Código do Histórico não pode ser vazio!!!"),
                QStringLiteral("Informe o histórico do TCM ")
                    + (empenho.isEmpty() ? QStringLiteral("do empenho ligado ao documento ") + v[NUMERO_DOCUMENTO].trimmed()
                                         : QStringLiteral("do empenho ") + empenho)
                    + QStringLiteral(" em ") + CaminhoFormulario(FormularioCorrecao::Empenho)
                    + QStringLiteral(" (Alterar, F2 escolhe o histórico)."),
                {RegraPendencia::HistoricoEmpenho, empenho});
        } else {
            historicoDoTcm();
        }
        m.poe(11, v[HISTORICO]);
    } else {
        m.poe(11, {});
    }
}

// A commitment's history code that the court's table does not hold: logged
// once per commitment, by the first line that carries it (the run keeps
// which commitments it has logged, in the lines' order).
void LinhaFonte::historicoDoTcm()
{
    const QString codigo = v[HISTORICO].trimmed();
    if (motor.estado().historicosTcm.contains(codigo))
        return;
    const QString empenho = ChaveEmpenhoDaLinha(v[TIPO_DOCUMENTO], v[NUMERO_DOCUMENTO]);
    if (!empenho.isEmpty())
        registros->push_back({{}, {}, {}, {}, empenho, codigo});
}

// 10. source of funds and allocation.
void LinhaFonte::fonteDeRecurso()
{
    if (!tem(FONTE)) {
        m.poe(24, {});
        return;
    }
    const QString &fonte = v[FONTE];
    const QString grupo = fonte.mid(1, 1);
    const Correcao ficha{RegraPendencia::FonteRecurso, QString::number(v[FICHA].trimmed().toLongLong())};
    const auto dica = [&] {
        return QStringLiteral("Corrija a fonte de recurso da ficha ") + ficha.chave + QStringLiteral(" (fonte ")
            + fonte.trimmed() + QStringLiteral(") no módulo de orçamento da contabilidade e gere o arquivo novamente.");
    };
    if (!motor.Valida_Grupo_Fonte(grupo))
        log(titulo, QStringLiteral("Grupo da Fonte (") + grupo + QStringLiteral(") Inválido!!!"), dica(), ficha);
    const QString codigo = fonte.mid(2, 2);
    if (!motor.Valida_Codigo_Fonte(codigo))
        log(titulo, QStringLiteral("Código da Fonte (") + codigo + QStringLiteral(") Inválido!!!"), dica(), ficha);
    m.poe(24, fonte + fichaSeisDigitos(v[FICHA]));
}

// 14-15. signatories; economic category of the expense, or revenue account.
void LinhaFonte::assinantesECategoria()
{
    // Each lookup logs a missing signatory: the check and the field each
    // make one.
    const bool temEmpresa = tem(EMPRESA);
    const std::optional<QString> entidade = temEmpresa ? std::optional<QString>(v[EMPRESA]) : std::nullopt;
    if (motor.Retorna(QStringLiteral("1"), entidade, registros).trimmed().isEmpty() && temEmpresa)
        log(titulo,
            QStringLiteral("ORDENADOR NÃO ENCONTRADO PARA A ENTIDADE ") + QLatin1Char('"') + v[EMPRESA]
                + QLatin1Char('"') + QLatin1Char(' '),
            DicaAssinante(true, v[EMPRESA]), {RegraPendencia::Ordenador, ChaveEntidade(v[EMPRESA])});
    if (motor.Retorna(QStringLiteral("2"), entidade, registros).trimmed().isEmpty() && temEmpresa)
        log(titulo,
            QStringLiteral("CONTADOR NÃO ENCONTRADO PARA A ENTIDADE ") + QLatin1Char('"') + v[EMPRESA]
                + QLatin1Char('"') + QLatin1Char(' '),
            DicaAssinante(false, v[EMPRESA]), {RegraPendencia::Contador, ChaveEntidade(v[EMPRESA])});
    m.poe(62, motor.Retorna(QStringLiteral("1"), entidade, registros));
    m.poe(63, motor.Retorna(QStringLiteral("2"), entidade, registros));

    if (tem(CATEC)) {
        if (!v[CATEC].isEmpty())
            m.poe(64, SoNumeros(v[CATEC]) + QStringLiteral("00"));
    }
    if (m.campo(64).trimmed().isEmpty() && tem(CODRE) && !v[CODRE].trimmed().isEmpty()) {
        QString x = v[CODRE];
        motor.DEVOLVE_CODRE(x);
        m.poe(64, x);
    }
}

// The whole line of one row; a failure is kept with what the row logged
// before it.
void LinhaFonte::constroi(const QVector<QVariant> &linha, LinhaConstruida &l)
{
    registros = &l.registros;
    try {
        le(linha);
        m.inicia();
        poeSimples(kCabeca);                    // 1-2. head of the line
        eventoEConta();                         // 3-4
        ladoEHistorico();                       // 5-6
        m.poe(12, TiraEnter(v[COMPLEMENTO]));   // 7-9. complement, amount, budget classification
        m.poe(13, tem(VALOR) ? QStringView(v[VALOR]) : QStringView(u"0"));
        poeSimples(kOrcamento);
        fonteDeRecurso();                       // 10
        poeSimples(kDocumento);                 // 11-13. documents, creditor, bid, invoice, bank
        m.poe(32, (tem(CPF_CNPJ) && !v[CPF_CNPJ].isEmpty()) ? v[CPF_CNPJ] : cgc);
        poeSimplesComPadrao(kCredor);
        assinantesECategoria();                 // 14-15
        m.confereValores(tem(OPERACAO));
        TabelaTemp::codifica(m.linha(), m.valores(), l.codificada, l.evento, l.lado);   // 16. the pending line
        l.alteracoes = m.alteracoes();
        l.evento8 = m.campo(8).toString();
        l.empresa = v[EMPRESA];
        l.operacao = v[OPERACAO];
        l.valor = tem(VALOR) ? v[VALOR] : QStringLiteral("0");
    } catch (...) {
        l.falha = std::current_exception();
    }
    registros = nullptr;
}

} // namespace

// The court's history codes, read once per run: the file does not change
// during a run, and reading a large one again for every source cost a second
// each.
void MotorRegistro100::carregaHistoricosTcm()
{
    LeituraXml leitura;
    leitura.limiteBytes = LeituraXml::LimiteHistoricos;
    leitura.verificaInterrupcao = [s = &saida] { s->verificaCancelamento(); };
    const PacoteXml pacote = LePacoteXml(pastaTabdef(dm.ambiente()) + QStringLiteral("TCMPA_HISTO.XML"), leitura);
    EstadoRegistro100 &e = m_estado;
    e.historicosTcm.clear();
    const auto coluna = std::find_if(pacote.campos.cbegin(), pacote.campos.cend(), [](const Dataset::Campo &c) {
        return c.nome.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0;
    });
    if (coluna != pacote.campos.cend()) {
        const qsizetype i = coluna - pacote.campos.cbegin();
        for (const QVector<QVariant> &linha : pacote.linhas)
            e.historicosTcm.insert(linha.value(i).toString().trimmed());
    }
    e.historicosCarregados = true;
}

void MotorRegistro100::preparaFontes()
{
    AbreCliente(dm);
    iniciaFonteMapeamento();
    indexaAssinantes();
    if (!m_estado.historicosCarregados)
        carregaHistoricosTcm();
    if (!Cdstemp)
        Cdstemp = std::make_unique<TabelaTemp>();
    if (!cdsev)
        cdsev = std::make_unique<ListaEventos>();
}

namespace {

// The builder every row of a source starts from: the source's columns by
// name, once (-1 = the source does not deliver it).
LinhaFonte modeloDe(MotorRegistro100 &motor, const LinhasConsulta &g, const QString &titulo, bool modoBalanco,
                    int eventos, bool balanco2014, const QString &cgc)
{
    LinhaFonte modelo{motor, modoBalanco, eventos, balanco2014, cgc, titulo};
    for (int c = 0; c < NumCols; ++c)
        modelo.ix[size_t(c)] = g.indice(Catalogo::nome(Col(c)));
    return modelo;
}

// Column pairs a source with rows must deliver together.
void confereColunas(const LinhaFonte &m)
{
    auto exige = [&](Col c) {
        if (!m.tem(c))
            throw Erro(QStringLiteral("Campo '%1' não encontrado na fonte \"%2\".").arg(Catalogo::nome(c), m.titulo));
    };
    if (m.tem(CONTA) || (m.modoBalanco && m.eventos == 1)) {
        exige(EVEN);
        exige(GREVEN);
    }
    if (m.tem(OPERACAO)) {
        exige(VALOR);
        exige(CONTA);
    }
    if (m.tem(FONTE))
        exige(FICHA);
}

// The rows of `g` built on `fios` threads, each with a builder of its own
// copied from `modelo`, handed to `poe` in the source's order.
void constroiEmParalelo(LinhasConsulta &g, const LinhaFonte &modelo, int fios,
                        const std::function<bool(LinhaConstruida &)> &poe)
{
    std::vector<std::unique_ptr<LinhaFonte>> livres;
    std::mutex travaLivres;
    MapaOrdenado<LinhasConsulta::Bloco, BlocoConstruido> construcao(
        fios, 2 * fios + 2, [&g](LinhasConsulta::Bloco &b) { return g.proximoBloco(b); },
        [&](LinhasConsulta::Bloco &b, BlocoConstruido &r) {
            std::unique_ptr<LinhaFonte> lf;
            {
                std::lock_guard<std::mutex> t(travaLivres);
                if (!livres.empty()) {
                    lf = std::move(livres.back());
                    livres.pop_back();
                }
            }
            if (!lf)
                lf = std::make_unique<LinhaFonte>(modelo);
            r.resize(b.size());
            for (size_t i = 0; i < b.size(); ++i) {
                lf->constroi(b[i], r[i]);
                if (r[i].falha) {
                    r.resize(i + 1);
                    break;
                }
            }
            std::lock_guard<std::mutex> t(travaLivres);
            livres.push_back(std::move(lf));
        });
    BlocoConstruido bloco;
    while (construcao.toma(bloco))
        for (LinhaConstruida &l : bloco)
            if (!poe(l))
                return;
}

} // namespace

struct ConstrucaoLinhas::Modelo {
    LinhaFonte linha;
};

ConstrucaoLinhas::ConstrucaoLinhas(MotorRegistro100 &motor, const LinhasConsulta &linhas, const QString &titulo,
                                   const ContextoLinhas &c)
    : m_modelo(new Modelo{modeloDe(motor, linhas, titulo, c.modoBalanco, c.eventos, c.balanco2014, c.cgc)})
{
}

ConstrucaoLinhas::~ConstrucaoLinhas() = default;

const QString &ConstrucaoLinhas::titulo() const { return m_modelo->linha.titulo; }
bool ConstrucaoLinhas::modoBalanco() const { return m_modelo->linha.modoBalanco; }
void ConstrucaoLinhas::confereColunas() const { ::confereColunas(m_modelo->linha); }

void ConstrucaoLinhas::constroi(LinhasConsulta &linhas, int fios, const std::function<bool(LinhaConstruida &)> &poe) const
{
    if (fios > 0)
        return constroiEmParalelo(linhas, m_modelo->linha, fios, poe);
    LinhaFonte linha = m_modelo->linha;
    LinhasConsulta::Bloco bloco;
    while (linhas.proximoBloco(bloco))
        for (const QVector<QVariant> &valores : bloco) {
            LinhaConstruida l;
            linha.constroi(valores, l);
            if (!poe(l))
                return;
        }
}

// Rows built on other threads while the run's thread puts the lines in
// place, when the machine has processors to spare.
int ConstrucaoLinhas::construtores()
{
    const int n = QThread::idealThreadCount();
    return n <= 1 ? 0 : std::min(n - 1, 4);
}

ContextoLinhas MotorRegistro100::contextoConstrucao() const
{
    return {ModoBalanco(), eventos(), descricao().balanco() && descricao().ano() == 2014,
            dm.QrCliente.asString(QStringLiteral("CGC"))};
}

void MotorRegistro100::Processa_Fonte(LinhasConsulta &g)
{
    // A source read row by row has no total until its end: the bar counts.
    saida.zeraP2(0);
    preparaFontes();
    const ConstrucaoLinhas construcao(*this, g, saida.TituloAtual(), contextoConstrucao());
    struct FimDaFonte {
        SaidaGeracao &saida;
        ~FimDaFonte() { saida.LinhaPendente = -1; }
    } fim{saida};

    // The line takes its place: what building it logged, then the line.
    qint64 postas = 0;
    construcao.constroi(g, m_adiante ? ConstrucaoLinhas::construtores() : 0, [&](LinhaConstruida &l) {
        if (postas++ == 0)
            construcao.confereColunas();
        // What the row logs is about the pending line it becomes.
        saida.LinhaPendente = Cdstemp->total();
        for (const RegistroAdiado &r : l.registros)
            registra(r);
        if (l.falha)
            std::rethrow_exception(l.falha);
        if (ModoBalanco() && !cdsev->contem(l.evento8))
            cdsev->adiciona(l.evento8);
        Cdstemp->adicionaCodificada(l.codificada, l.evento, l.lado, std::move(l.alteracoes));
        m_totais.soma(construcao.titulo(), l.empresa, l.evento8, l.operacao, l.valor);
        saida.avancaP2();
        return true;
    });
}

// What building a line logged, now that it has its place.
void MotorRegistro100::registra(const RegistroAdiado &r)
{
    if (r.empenhoHistorico.isEmpty()) {
        saida.Log(r.arquivo, r.descricao, r.resolver, saida.sequencia(), r.correcao);
        return;
    }
    EstadoRegistro100 &e = m_estado;
    if (e.historicosDesconhecidos.contains(r.empenhoHistorico))
        return;
    e.historicosDesconhecidos.insert(r.empenhoHistorico);
    saida.Log(QStringLiteral("Despesa Realizada"), TextoHistoricoDesconhecido(r.empenhoHistorico, r.historico),
              QStringLiteral("Escolha um código da tabela do TCM em Classificações do Empenho (F2)."),
              saida.sequencia(), {RegraPendencia::HistoricoEmpenho, r.empenhoHistorico});
}

QString MotorRegistro100::eventoDaLinha(const QString &eventoFonte, const QString &even, const QString &greven)
{
    QString valor = eventoFonte;
    if (ModoBalanco())
        valor = eventos() == 0 ? QStringLiteral("9000") : Retorna_Grupo(even, greven, QStringLiteral("E"));
    const CampoLayout100 &c = Layout100::campo(8);
    return FormataCampo(QChar::fromLatin1(c.formato), valor, c.tamanho);
}
