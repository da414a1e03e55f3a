#pragma once

#include "generator/Correcao.h"

class QWidget;
class ServicoMensagens;
class TDM;

// Opens the form that fixes a pending item or a logged problem, modal over
// `pai`, positioned on the row the problem names (the entity, the signatory
// by CPF, the commitment by number; for a missing signatory the relation
// form with the entity, the period kind and a signatory of the missing kind
// chosen). `periodo` is the period code of the list or run ("401"...).
// Returns once the form has closed. A problem no form of this module fixes
// (the source of funds of an allocation) is explained in a message.
void AbreFormularioCorrecao(QWidget *pai, TDM &dm, ServicoMensagens &msg, const Correcao &correcao,
                            const QString &periodo);
