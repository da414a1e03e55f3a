#pragma once

#include <QStringList>

struct Ambiente;

// `tcmpa [--config DIR] pending --period CODE --entity N`: prints the pending
// parameters of the period for the entity (0 = all), grouped by the form that
// fixes them, one per line, then their count. `argumentos` are those after
// "pending".
// Exit status: 0 nothing pending; 3 items pending; 1 the database could not
// be opened or read; 2 bad arguments.
int ExecutaPendenciasTerminal(const Ambiente &amb, const QStringList &argumentos);
