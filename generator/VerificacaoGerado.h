#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class SaidaGeracao;

// The run's own check of the file it writes: every byte handed to the period
// file goes, as it is written, through the checker of `tcmpa check`
// (generator/VerificaArquivo, the record tables), on a thread of its own, so
// the check costs the run little more than its last lines. At the end every
// finding becomes a row of "Verificação do Arquivo" in the run's log: a
// defect no writer noticed still ends the run "com Erro".
//
//   VerificacaoGerado v;
//   arquivo.acompanha([&v](const QByteArray &b) { v.recebe(b); });
//   ... the lines are written ...
//   const int defeitos = v.conclui(saida);
class VerificacaoGerado {
public:
    VerificacaoGerado();
    ~VerificacaoGerado();   // stops the thread, whatever it had left
    VerificacaoGerado(const VerificacaoGerado &) = delete;
    VerificacaoGerado &operator=(const VerificacaoGerado &) = delete;

    // Bytes of whole lines, CR LF included, in the file's order. Waits while
    // the thread is far behind, so memory stays bounded.
    void recebe(const QByteArray &bytes);
    // Waits for what was handed, logs the findings through `saida`; the
    // number of defects (warnings apart).
    int conclui(SaidaGeracao &saida);

private:
    struct Fio;
    std::unique_ptr<Fio> d;
};

// The title of the log rows it writes.
QString TituloVerificacaoArquivo();
