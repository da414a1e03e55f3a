/*
 * Compares a finished period file with what the journal in the database gives now, and returns the
 * result as text. The file is read first, because its header supplies the period and exercise that
 * decide which database rows are read. The record-100 engine then reads its sources, the
 * reconciliation adds its rows to the output's log, and the line counts per event are compared
 * with those of the file. Each stage appends to the text and can only raise `problemas`, never
 * lower it.
 */
#include "app/ConciliacaoTerminal.h"

#include "app/VerificacoesIniciais.h"
#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "generator/DescricaoExecucao.h"
#include "generator/MotorRegistro100.h"
#include "generator/Pendencias.h"
#include "generator/Periodos.h"
#include "generator/Reconciliacao.h"
#include "generator/SaidaGeracao.h"

#include <QFile>
#include <QMap>

namespace {

// Picks out the reconciliation's rows in the run's log: a row is shown only if its ARQUIVO equals
// this text.
const QString Titulo = QStringLiteral("Conciliação do Diário");

// The record-100 lines of the file per event (positions 44-47), and its
// record 000's exercise and period.
struct LidoDoArquivo {
    int ano = 0;
    QString periodo;
    QMap<QString, qlonglong> linhasPorEvento;
};

// Reads the file in one pass, keeping only counts in memory. It throws if the file cannot be
// opened or has no usable header.
LidoDoArquivo leArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo ") + arquivo + QStringLiteral(": ")
                          + f.errorString());
    LidoDoArquivo r;
    bool cabecalho = false;
    while (!f.atEnd()) {
        // The limit leaves room for a whole 1200-character line with its line break.
        const QByteArray linha = f.readLine(4096);
        // Only the first record 000 counts. Its exercise is at positions 15-18 and its period at
        // 33-35; mid counts from zero, hence 14 and 32.
        if (linha.startsWith("000") && !cabecalho) {
            cabecalho = true;
            r.ano = linha.mid(14, 4).toInt();
            r.periodo = QString::fromLatin1(linha.mid(32, 3));
        } else if (linha.startsWith("100")) {
            ++r.linhasPorEvento[QString::fromLatin1(linha.mid(43, 4)).trimmed()];
        }
    }
    // toInt gives 0 for text that is not a number, so an unreadable exercise is refused here along
    // with an unknown period.
    if (!cabecalho || r.ano <= 0 || !BuscaPeriodo(r.periodo))
        throw Erro(QStringLiteral("O arquivo não tem um registro 000 com o exercício e o período: não há com o que "
                                  "conciliar o diário."));
    return r;
}

} // namespace

QString ConciliaArquivoComDiario(const Ambiente &amb, const QString &arquivo, int entidade, bool &problemas)
{
    problemas = false;
    const LidoDoArquivo lido = leArquivo(arquivo);
    const DescricaoExecucao d(lido.periodo, entidade, lido.ano);
    QString texto = QStringLiteral("\nConciliação com o diário (período %1, exercício %2, %3)\n")
                        .arg(lido.periodo)
                        .arg(lido.ano)
                        .arg(entidade == 0 ? QStringLiteral("todas as entidades")
                                           : QStringLiteral("entidade %1").arg(entidade));
    // A period without dates has no journal to compare with, so this returns before the database
    // is opened and leaves `problemas` false.
    if (!d.temDatas())
        return texto + QStringLiteral("  O arquivo da LOA não vem do diário: não há o que conciliar.\n");

    MensagensTerminal mensagens;
    TDM dm(amb, mensagens);
    if (!ConectaBase(dm, mensagens, QuemAbre::Comando))
        throw Erro(QStringLiteral("Não foi possível abrir o banco de dados para conciliar o diário."));
    // Sources, reconciliation and totals must see the same data; otherwise entries posted in
    // between would show up as differences.
    dm.Conexao.iniciaTransacao(ConexaoBanco::Isolamento::Instantaneo);   // one moment of the database
    const ComandoSql sqlAssinantes = SqlAssinantesPeriodo(lido.periodo);
    ConsultaLocal assinantes(dm, QStringLiteral("CdsAssinantes"), sqlAssinantes.texto, sqlAssinantes.valores);
    ObservadorGeracao mudo;
    SaidaGeracao saida(mudo);
    MotorRegistro100 motor(d, dm, saida, assinantes);
    // The sources must be read first: the reconciliation and the line totals below both work from
    // this engine.
    motor.leFontes();
    ReconciliaDiario(d, dm, saida, motor, true);

    for (const EntradaLog &e : saida.CdsLog()) {
        if (e.ARQUIVO != Titulo)
            continue;
        texto += QStringLiteral("  ") + e.DESCRICAO + QLatin1Char('\n');
        // Only rows that start with these two words count as problems. Other rows, such as totals,
        // are just printed, so rewording the log texts would change the verdict.
        problemas = problemas || e.DESCRICAO.startsWith(QStringLiteral("Lançamento"))
            || e.DESCRICAO.startsWith(QStringLiteral("Fonte"));
    }
    // What the file holds against what the journal gives now.
    QMap<QString, qlonglong> doDiario;
    // Several keys can share an event, so their lines are added up. The event is trimmed as in
    // leArquivo, so that both maps use the same keys.
    for (const auto &[chave, total] : motor.totaisLinhas().somas())
        doDiario[chave.evento.trimmed()] += total.linhas;
    // Only the keys of this map are used, as the union of both sides' events; the inserted zeros
    // are never read as counts.
    QMap<QString, qlonglong> todos = doDiario;
    for (auto it = lido.linhasPorEvento.cbegin(); it != lido.linhasPorEvento.cend(); ++it)
        todos.insert(it.key(), 0);
    bool iguais = true;
    for (auto it = todos.cbegin(); it != todos.cend(); ++it) {
        // An event missing on one side counts as 0 there: 3 lines in the file and none from the
        // journal are reported as 3 against 0.
        const qlonglong noArquivo = lido.linhasPorEvento.value(it.key()), daBase = doDiario.value(it.key());
        if (noArquivo == daBase)
            continue;
        iguais = false;
        texto += QStringLiteral("  Evento %1: o arquivo tem %2 linha(s) do registro 100; o diário dá %3 hoje.\n")
                     .arg(it.key())
                     .arg(noArquivo)
                     .arg(daBase);
    }
    if (!iguais) {
        problemas = true;
        texto += QStringLiteral("  O arquivo não corresponde ao diário de hoje: gere o período novamente.\n");
    }
    // The transaction served only for reading, so there is nothing to commit.
    dm.Conexao.rollback();
    texto += problemas ? QStringLiteral("Diário com lançamentos que não chegam ao arquivo ou arquivo diferente do "
                                        "diário.\n")
                       : QStringLiteral("Todos os lançamentos do diário chegam ao arquivo.\n");
    return texto;
}
