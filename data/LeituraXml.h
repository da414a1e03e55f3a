#pragma once

#include <QtGlobal>
#include <functional>

// How an XML data packet file is read (LePacoteXml, Dataset::loadFromFile):
// the largest file accepted, and a check called between blocks of the file
// that raises to stop the reading (a cancelled run).
struct LeituraXml {
    // The court's files hold a few thousand rows at most (some hundred
    // kilobytes): the bounds leave room for far more, and still keep a wrong
    // file from taking the machine's memory.
    static constexpr qint64 LimitePadrao = 32 * 1024 * 1024;          // TCMPA_ORGAO.XML and others
    static constexpr qint64 LimiteHistoricos = 128 * 1024 * 1024;     // TCMPA_HISTO.XML
    qint64 limiteBytes = LimitePadrao;
    std::function<void()> verificaInterrupcao;
};
