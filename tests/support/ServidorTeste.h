#pragma once

// The Firebird server of the server-mode tests. `.ci/run` starts one on the
// loopback address (scripts/servidor-teste.sh) and names it in the
// environment: TCMPA_SERVIDOR_TESTE (host) and the users and passwords the
// program connects with. Without the variable a server-mode test skips; with
// it, an unreachable server fails the test.

#include <QString>

namespace servidorteste {

// True when the environment names a test server.
bool configurado();
QString host();

// Lets the server's own user (firebird) open the databases of an
// installation folder: the folder and its parents up to the root become
// reachable, the folders under it and the databases (*.FDB) readable and
// writable by others. Other files (ZORB.INI and its passwords) keep their
// modes.
bool liberaParaServidor(const QString &pasta, QString *erro);

// ZORB.INI of an installation whose databases lie under `raizZorb`
// (".../ZORB_8/") and are opened through the server: Servidor, SO_Servidor
// LINUX, the database folders, the year and the users and passwords from the
// environment. Replaces any ZORB.INI in `pastaConfig`; the new one is
// readable by its owner only. `servidor`, when
// given, names another way to the server (a relay: "127.0.0.1/porta").
bool escreveIniServidor(const QString &pastaConfig, const QString &raizZorb, int ano, QString *erro,
                        const QString &servidor = {});

// Location of a database file through the server ("host:/path").
QString localizacao(const QString &arquivo);

} // namespace servidorteste

// Skips the running test when no server is configured.
#define EXIGE_SERVIDOR_TESTE()                                                                                  \
    do {                                                                                                        \
        if (!servidorteste::configurado())                                                                      \
            QSKIP("TCMPA_SERVIDOR_TESTE não definido: rode scripts/servidor-teste.sh (a CI sempre o define)"); \
    } while (0)
