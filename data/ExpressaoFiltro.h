#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// A dataset filter: comparisons of a field with a quoted text or a number,
// joined by AND / OR (AND binds first), with NOT and parentheses:
//   TIPO = '1'  AND EMPRESA = '5'      C10 = 'D' AND C8 = '4999'
//   CODMUNICIPIO = 123                 (A <> 'X' OR B >= 10) AND NOT C = ''
// Keywords and field names are read without regard to case. A comparison with
// a null field value is false.
class ExpressaoFiltro {
public:
    // Raises Erro naming the expression when it cannot be read.
    explicit ExpressaoFiltro(const QString &texto);
    ~ExpressaoFiltro();
    ExpressaoFiltro(const ExpressaoFiltro &) = delete;
    ExpressaoFiltro &operator=(const ExpressaoFiltro &) = delete;

    QString texto() const { return m_texto; }

    // Binds every field name to a field position and converts each literal to
    // that field's type (once, not per row). `indice` returns -1 for an
    // unknown field, which raises Erro. `converte` gets the position and the
    // literal (QString for quoted text, the number's text otherwise).
    void resolve(const std::function<int(const QString &)> &indice,
                 const std::function<QVariant(int, const QString &, bool numero)> &converte);

    // `compara(pos, literal)`: comparison of the row's value at `pos` with the
    // converted literal (<0, 0, >0), or nullopt when the value is null.
    using Comparador = std::function<std::optional<int>(int, const QVariant &)>;
    bool avalia(const Comparador &compara) const;

    struct No;
private:
    QString m_texto;
    std::unique_ptr<No> m_raiz;
};
