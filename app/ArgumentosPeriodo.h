#pragma once

#include <QCommandLineOption>
#include <QString>

class QCommandLineParser;
struct PeriodoGeracao;

// The --period and --entity options of the headless commands (generate,
// pending), declared and checked in one place so both say the same.
struct OpcoesPeriodoEntidade {
    QCommandLineOption periodo;
    QCommandLineOption entidade;
    OpcoesPeriodoEntidade();
};

// The period and the entity number given on the command line. Returns the
// message for a wrong value (an unknown period, an entity that is not a
// number), or an empty text when both are right.
QString LePeriodoEntidade(const QCommandLineParser &parser, const OpcoesPeriodoEntidade &opcoes,
                          const PeriodoGeracao *&periodo, int &entidade);
