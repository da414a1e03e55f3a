/*
 * Checks one period file and reports the result as text, optionally as CSV too, and as an exit
 * status. All arguments, the CSV destination included, are validated before the file is read. One
 * ResultadoVerificacao then feeds the printed report, the CSV and the status. When an Ambiente is
 * given, the reconciliation with the journal follows the report and can turn a file without
 * defects into status 3. The CSV comes last, so a failed reconciliation ends the run before it is
 * written.
 */
#include "app/VerificacaoTerminal.h"
#include "app/CampoCsv.h"
#include "app/ConciliacaoTerminal.h"
#include "config/Erro.h"

#include "generator/VerificaArquivo.h"
#include "platform/SaidaConsole.h"

#include "app/AjudaComando.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

enum Saida { SaidaLimpo = 0, SaidaIlegivel = 1, SaidaArgumentos = 2, SaidaDefeitos = 3 };

// Callers put the line break in the text themselves. The flush pushes the report out at once, so
// an error written later to stderr does not overtake it when both go to the same place.
void escreve(FILE *f, const QString &texto)
{
    EscreveConsole(f, texto);
    std::fflush(f);
}

// Whatever is not exactly "D" or "C", an empty text included, is shown as having no side.
QString nomeLado(const QString &lado)
{
    if (lado == QLatin1String("D"))
        return QStringLiteral("débito (D)");
    if (lado == QLatin1String("C"))
        return QStringLiteral("crédito (C)");
    return QStringLiteral("sem lado");
}

} // namespace

QString TextoVerificacao(const QString &arquivo, const ResultadoVerificacao &r)
{
    QString t = QStringLiteral("Verificação do arquivo ") + QDir::toNativeSeparators(arquivo) + QLatin1Char('\n');
    // Without a readable file there are no counts to show, so the text ends after the title and
    // the reason. The command prints the reason itself and does not reach this branch.
    if (!r.legivel)
        return t + r.erroLeitura + QLatin1Char('\n');
    for (const Achado &a : r.achados)
        t += a.texto() + QLatin1Char('\n');
    // The counters may exceed the findings kept in the list. With 900 defects, 300 warnings and
    // 1000 findings listed, 900 + 300 - 1000 = 200 are announced as not listed.
    const int omitidos = r.defeitos + r.avisos - int(r.achados.size());
    if (omitidos > 0)
        t += QStringLiteral("... e mais %1 achados não listados.\n").arg(omitidos);

    t += QStringLiteral("\nResumo\n  Linhas: %1\n").arg(r.linhas);
    for (auto it = r.linhasPorTipo.cbegin(); it != r.linhasPorTipo.cend(); ++it)
        t += QStringLiteral("  Registro %1: %2 linha(s)\n").arg(it.key()).arg(it.value());
    if (!r.totais.isEmpty())
        t += QStringLiteral("  Totais de valores:\n");
    // The four texts are filled in by a single arg() call, so a percent sign and digit inside one
    // of them is not taken for the marker of the next. The line count then fills the remaining %5.
    for (const TotalValor &v : r.totais)
        t += QStringLiteral("    Registro %1, campo %2, %3: %4 em %5 linha(s)\n")
                 .arg(v.tipo, v.campo, nomeLado(v.lado), FormataValorBr(v.valor))
                 .arg(v.linhas);
    t += QStringLiteral("  Defeitos: %1; avisos: %2.\n").arg(r.defeitos).arg(r.avisos);
    // Warnings do not change the verdict: 0 defects and 5 warnings still read as a file without
    // defects.
    t += r.defeitos == 0 ? QStringLiteral("Arquivo sem defeitos.\n")
                         : QStringLiteral("Arquivo com defeitos: corrija-os antes de enviá-lo.\n");
    return t;
}

// Writes only the findings held in r.achados, without the count of omitted ones that the printed
// report gives. Only the field name and the description go through campoCsv, as the other columns
// are numbers or fixed words.
QByteArray VerificacaoCsv(const ResultadoVerificacao &r)
{
    QString texto = QStringLiteral("LINHA;POSICAO;TAMANHO;CAMPO;GRAVIDADE;DESCRICAO\r\n");
    for (const Achado &a : r.achados)
        texto += QString::number(a.linha) + QLatin1Char(';') + QString::number(a.posicao) + QLatin1Char(';')
            + QString::number(a.tamanho) + QLatin1Char(';') + campoCsv(a.campo) + QLatin1Char(';')
            + (a.gravidade == Gravidade::Aviso ? QStringLiteral("AVISO") : QStringLiteral("DEFEITO"))
            + QLatin1Char(';') + campoCsv(a.descricao) + QStringLiteral("\r\n");
    return bytesCsv(texto);
}

int ExecutaVerificacaoTerminal(const QStringList &argumentos, const Ambiente *amb)
{
    QCommandLineParser parser;
    const QCommandLineOption optCsv(QStringLiteral("csv"), QStringLiteral("Grava também os achados em CSV."),
                                    QStringLiteral("ARQUIVO"));
    const QCommandLineOption optEntidade(QStringLiteral("entity"),
                                         QStringLiteral("Com --config: entidade do arquivo, para a conciliação com o "
                                                        "diário (0, todas, quando ausente)."),
                                         QStringLiteral("N"));
    const QCommandLineOption optAjuda = OpcaoAjuda();
    const ComandoAjuda comando{QStringLiteral("tcmpa check [opções] ARQUIVO"),
                               QStringLiteral("Verifica um arquivo do período antes do envio ao e-Contas."),
                               {optCsv, optEntidade, optAjuda},
                               {{QStringLiteral("ARQUIVO"), QStringLiteral("O arquivo do período.")}}};
    parser.addOptions(comando.opcoes);

    if (!parser.parse(QStringList{QStringLiteral("tcmpa check")} + argumentos)) {
        escreve(stderr, ErroArgumentos(parser.unknownOptionNames(), comando, argumentos) + QLatin1Char('\n'));
        return SaidaArgumentos;
    }
    if (parser.isSet(optAjuda)) {
        escreve(stdout, TextoAjuda(comando) + QLatin1Char('\n'));
        return SaidaLimpo;
    }
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 1) {
        escreve(stderr, pos.isEmpty() ? QStringLiteral("Informe o arquivo a verificar.\n")
                                      : QStringLiteral("Informe um só arquivo a verificar.\n"));
        return SaidaArgumentos;
    }
    int entidade = 0;
    if (parser.isSet(optEntidade)) {
        bool ok = false;
        // toInt() gives 0 for a text that is not a number, and 0 means all entities, so ok has to
        // be tested for "um" to be refused.
        entidade = parser.value(optEntidade).trimmed().toInt(&ok);
        if (!ok || entidade < 0) {
            escreve(stderr, QStringLiteral("Entidade inválida: ") + parser.value(optEntidade) + QLatin1Char('\n'));
            return SaidaArgumentos;
        }
    }
    const QString csv = parser.value(optCsv);
    // The destination is checked before any work, so a wrong path ends with status 2 and no
    // report. absoluteDir() is the folder that would hold the file: for "saida/x.csv" the folder
    // "saida" must exist.
    if (parser.isSet(optCsv)) {
        const QFileInfo info(csv);
        if (csv.trimmed().isEmpty() || info.isDir() || !info.absoluteDir().exists()) {
            escreve(stderr, QStringLiteral("Arquivo CSV inválido ou pasta inexistente: ")
                                + QDir::toNativeSeparators(csv) + QLatin1Char('\n'));
            return SaidaArgumentos;
        }
    }

    const QString arquivo = pos.first();
    if (QFileInfo(arquivo).isDir()) {
        escreve(stderr, QStringLiteral("Não foi possível ler o arquivo ") + QDir::toNativeSeparators(arquivo)
                            + QStringLiteral(": é uma pasta.\n"));
        return SaidaIlegivel;
    }
    VerificaArquivo verificador;
    const ResultadoVerificacao r = verificador.verificaArquivo(arquivo);
    if (!r.legivel) {
        escreve(stderr, r.erroLeitura + QLatin1Char('\n'));
        return SaidaIlegivel;
    }
    escreve(stdout, TextoVerificacao(arquivo, r));
    // Filled in by the reconciliation. It stays false when no Ambiente was given, and the status
    // then depends on the defects alone.
    bool diarioComProblemas = false;
    if (amb) {
        try {
            escreve(stdout, ConciliaArquivoComDiario(*amb, arquivo, entidade, diarioComProblemas));
        } catch (const Erro &e) {
            escreve(stderr, e.mensagem() + QLatin1Char('\n'));
            // The report is already on stdout at this point. Status 1 takes precedence over any
            // defects found, and the CSV is not written.
            return SaidaIlegivel;
        }
    }
    if (parser.isSet(optCsv)) {
        // QSaveFile writes to a temporary file and replaces the target only in commit(). A short
        // write stops the chain before that, so an earlier CSV of the same name survives a
        // failure.
        QSaveFile f(csv);
        const QByteArray bytes = VerificacaoCsv(r);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
            escreve(stderr, QStringLiteral("Não foi possível gravar ") + QDir::toNativeSeparators(csv)
                                + QStringLiteral(": ") + f.errorString() + QLatin1Char('\n'));
            return SaidaIlegivel;
        }
    }
    return r.defeitos > 0 || diarioComProblemas ? SaidaDefeitos : SaidaLimpo;
}
