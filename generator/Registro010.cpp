// Record 010: the authorising officers and accountants related to the
// entities for the period being generated.
#include "generator/Registros.h"

#include "generator/DescricaoExecucao.h"
#include "generator/SaidaGeracao.h"

#include "data/BaseDados.h"
#include "generator/LayoutRegistro.h"
#include "generator/Pendencias.h"

#include <QDate>

namespace {

const QString Titulo010 = QStringLiteral("010 - Ordenadores/Contadores");

// One half of the query: the signatories of one kind.
QString metade(const QString &tipo)
{
    return QStringLiteral(
               "SELECT DISTINCT B.CODAUDESP AS CODUOTCM, D.TIPO, D.CPF, D.NOME, D.CARGO, D.IDENTIDADE, "
               "D.ORGAOEMISSOR, D.DATAEMISSAO, D.ENDERECO, D.BAIRRO, D.CIDADE, D.UF, D.CEP, D.foneresidencial, "
               "D.fonecomercial, D.CELULAR, D.EMAIL, C.datainicio, C.DATAFIM FROM TCMPA_RELCARGO C "
               "INNER JOIN TABEMPRESA B ON B.EMPRESA = C.EMPRESA INNER JOIN TCMPA_CARGOS D ON D.CODIGO = C.CODIGO "
               "WHERE D.TIPO = '")
        + tipo + QStringLiteral("' ");
}

} // namespace

void Registro_010(const DescricaoExecucao &d, TDM &dm, SaidaGeracao &saida)
{
    saida.abreBloco(Titulo010);

    const QString &codigo = d.codigoPeriodo();
    const bool loa = d.loa();

    // The lines carry the period's dates, never the relation's; the LOA,
    // which has none, shows the first four months of the exercise.
    const QDate inicio = loa ? QDate(d.ano(), 1, 1) : d.inicio();
    const QDate fim = loa ? QDate(d.ano(), 4, 30) : d.fim();
    const QString dataInicio = inicio.toString(QStringLiteral("dd/MM/yyyy"));
    const QString dataFim = fim.toString(QStringLiteral("dd/MM/yyyy"));

    // A relation qualifies when its start or its end lies in the period; the
    // LOA looks at the kind of period alone. With one entity chosen, the
    // entity must have allocation lines (budget lines for the LOA).
    QString filtro;
    QVariantList valores;
    if (!d.todasEntidades()) {
        filtro += loa ? QStringLiteral(" AND C.EMPRESA IN (SELECT DESORC.EMPRESA FROM DESORC WHERE DESORC.EMPRESA = ?)")
                      : QStringLiteral(" AND C.EMPRESA IN (SELECT DESDIS.EMPRESA FROM DESDIS WHERE DESDIS.EMPRESA = ?)");
        valores << d.entidade();
    }
    if (!loa) {
        filtro += QStringLiteral(" AND ((C.DATAINICIO >= ? AND C.DATAINICIO <= ?) OR (C.DATAFIM >= ? AND C.DATAFIM <= ?) ) ");
        valores << inicio << fim << inicio << fim;
    }
    filtro += QStringLiteral(" AND C.QUADR = ? ");
    valores << codigo.toInt();

    // Authorising officers first, then accountants: the condition and its
    // values once for each half.
    const QString sql = metade(QStringLiteral("1")) + QStringLiteral(" ") + filtro + QStringLiteral(" UNION ALL ")
        + metade(QStringLiteral("2")) + filtro + QStringLiteral(" ");

    ConsultaLocal ds(dm, QStringLiteral("CdsAssinantes010"), sql, valores + valores);
    const int linhas = ds.recordCount();
    saida.zeraP2(linhas);

    // The kind of entity: the chosen entity's, "1" for all entities.
    QString esfera = QStringLiteral("1");
    if (linhas > 0 && !d.todasEntidades()) {
        const ConsultaLocal empresa(dm, QStringLiteral("CdsEmpresa010"),
                                    QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = ? "), {d.entidade()});
        if (empresa.recordCount() > 0 && empresa.asString(QStringLiteral("TIPO")).trimmed() == QLatin1String("2"))
            esfera = QStringLiteral("2");
    }

    LinhaRegistro l(LayoutRegistro::r010());
    const auto texto = [&ds](const char *coluna) { return ds.asString(QLatin1String(coluna)); };
    for (ds.first(); !ds.eof(); ds.next()) {
        const int linha = saida.proximaLinha();
        l.limpa();
        l.valor(2, QString::number(linha));
        l.valor(4, esfera);
        l.valor(5, texto("CODUOTCM"));
        l.valor(6, texto("CPF"));
        l.valor(7, dataInicio);
        l.valor(8, dataFim);
        l.valor(9, texto("TIPO"));
        l.valor(10, texto("NOME"));
        l.valor(11, texto("CARGO"));
        l.valor(12, texto("IDENTIDADE"));
        l.valor(13, texto("ORGAOEMISSOR"));
        // A missing issue date reads as the zero date-time, 30/12/1899.
        const QDate emissao = ds.value(QStringLiteral("DATAEMISSAO")).toDate();
        l.valor(14, (emissao.isValid() ? emissao : QDate(1899, 12, 30)).toString(QStringLiteral("dd/MM/yyyy")));
        l.valor(15, texto("ENDERECO"));
        l.valor(16, texto("BAIRRO"));
        l.valor(17, texto("CIDADE"));
        l.valor(18, texto("CEP"));
        const QString uf = texto("UF");
        l.valor(19, uf);
        if (ValorAusente(uf))
            saida.Log(QStringLiteral("Ordenador/Contador"),
                QStringLiteral("UF do Endereço do Contador/Ordenador não pode ser vazia (Ordenador/Contador: ")
                    + texto("NOME") + QStringLiteral("!!!"),
                QStringLiteral("Informe a UF do endereço de ") + texto("NOME").trimmed() + QStringLiteral(" em ")
                    + CaminhoFormulario(FormularioCorrecao::Cargos) + QLatin1Char('.'),
                linha, {RegraPendencia::UfSignatario, texto("CPF").trimmed()});
        l.valor(20, texto("FONERESIDENCIAL"));
        l.valor(21, texto("FONECOMERCIAL"));
        l.valor(22, texto("CELULAR"));
        l.valor(23, texto("EMAIL"));
        saida.Grava(l);
        saida.avancaP2();
    }

    // The count shown is the number of lines written.
    saida.fechaBloco(linhas);
}
