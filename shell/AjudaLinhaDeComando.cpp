/*
 * Returns the command line help as one fixed text, put together from adjacent literals, roughly
 * one for each printed line.
 */
#include "shell/AjudaLinhaDeComando.h"

QString AjudaLinhaDeComando()
{
    // Descriptions start at the same column by means of spaces, and continuation lines repeat that
    // indent, so a longer option name means realigning its neighbours. The last piece has no line
    // break: whoever prints the text adds one if it is wanted. The exit codes listed at the end
    // have to change together with the commands that return them.
    return QStringLiteral(
        "Uso: tcmpa [--config PASTA] [comando [argumentos...]]\n"
        "TCM/PA: gerador dos arquivos eContas do TCM-PA.\n"
        "\n"
        "Opções:\n"
        "  -h, --help        Mostra esta ajuda.\n"
        "  --config PASTA    Pasta que faz as vezes da pasta do programa (a que tem o ZORB.INI).\n"
        "\n"
        "Comandos:\n"
        "  desktop           O programa com janelas (padrão). \"design\" (ou \"desktop design\")\n"
        "                    mostra os módulos carregados antes da janela principal.\n"
        "  generate          Gera o arquivo do período sem janelas:\n"
        "                      --period CÓDIGO --entity N --out PASTA [--rectify]\n"
        "                      [--declaration TEXTO] [--events 9000|tce] [--log ARQUIVO.csv]\n"
        "                      [--log-pdf ARQUIVO.pdf]\n"
        "                    CÓDIGO: 401, 402, 403 (quadrimestres), 901 (LOA), 999 (balanço anual);\n"
        "                    N: número da entidade, 0 para todas.\n"
        "  check ARQUIVO     Verifica um arquivo do período antes do envio [--csv ARQUIVO.csv].\n"
        "  pending           Lista os parâmetros que faltarão no arquivo: --period CÓDIGO --entity N\n"
        "\n"
        "Situação de saída: 0 sem problemas, 3 com problemas registrados, 1 falha, 2 argumentos inválidos.");
}
