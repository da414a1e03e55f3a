/*
 * Compiles a filter text into a tree of comparisons joined by AND, OR and NOT, and evaluates that
 * tree through callbacks, so it knows nothing of how records are stored. The constructor parses:
 * Leitor cuts the text into tokens and Analisador builds the nodes by recursive descent. resolve
 * must come next, as it gives each comparison its field position and converted value; avalia then
 * reads those and changes nothing in the tree. Syntax errors and unknown fields raise Erro quoting
 * the whole expression.
 */
#include "data/ExpressaoFiltro.h"

#include "config/Erro.h"

#include <vector>

// One node of the tree. E and Ou use both children, Nao only a, and Comparacao has none and uses
// the remaining fields instead.
struct ExpressaoFiltro::No {
    enum class Tipo { E, Ou, Nao, Comparacao } tipo = Tipo::Comparacao;
    enum class Op { Igual, Diferente, Menor, MenorIgual, Maior, MaiorIgual } op = Op::Igual;
    std::unique_ptr<No> a, b;
    QString campo;
    QString literal;
    // True for an unquoted literal; handed to the converter so that it can tell 10 from '10'.
    bool numero = false;
    // Stays -1 until resolve fills it together with valor; campo and literal are kept, so resolve
    // can run again with other positions.
    int posicao = -1;
    QVariant valor;
};

namespace {

struct Token {
    enum class Tipo { Nome, Texto, Numero, Op, AbreP, FechaP, Fim } tipo = Tipo::Fim;
    QString texto;
    // Zero-based offset in the text, kept for error messages, which show it counted from 1.
    int inicio = 0;
};

class Leitor {
public:
    explicit Leitor(const QString &t) : m_t(t) {}

    // Produces the whole token list before parsing starts, so a bad character late in the text is
    // reported ahead of an earlier grammar error.
    std::vector<Token> tokens()
    {
        std::vector<Token> r;
        const qsizetype n = m_t.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_t[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token tk;
            tk.inicio = int(i);
            if (c == QLatin1Char('\'')) {
                tk.tipo = Token::Tipo::Texto;
                ++i;
                bool fechou = false;
                while (i < n) {
                    if (m_t[i] == QLatin1Char('\'')) {
                        // A doubled quote stands for one quote inside the text: 'd''agua' yields
                        // d'agua. It has to be tested before the closing quote is accepted.
                        if (i + 1 < n && m_t[i + 1] == QLatin1Char('\'')) {
                            tk.texto += QLatin1Char('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        fechou = true;
                        break;
                    }
                    tk.texto += m_t[i++];
                }
                if (!fechou)
                    falha(tk.inicio, QStringLiteral("texto sem aspa de fechamento"));
            } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.'))
                                       && i + 1 < n && (m_t[i + 1].isDigit() || m_t[i + 1] == QLatin1Char('.')))) {
                tk.tipo = Token::Tipo::Numero;
                qsizetype j = i + 1;
                // Only digits and points continue a number. The sign belongs to it only as the
                // first character, and "1e3" splits into the number 1 and the name e3, which the
                // parser then refuses.
                while (j < n && (m_t[j].isDigit() || m_t[j] == QLatin1Char('.')))
                    ++j;
                tk.texto = m_t.mid(i, j - i);
                if (tk.texto.count(QLatin1Char('.')) > 1)
                    falha(tk.inicio, QStringLiteral("número inválido"));
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                tk.tipo = Token::Tipo::Nome;
                qsizetype j = i + 1;
                while (j < n && (m_t[j].isLetterOrNumber() || m_t[j] == QLatin1Char('_') || m_t[j] == QLatin1Char('$')))
                    ++j;
                tk.texto = m_t.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
                // Delimited names may hold spaces or other characters that a bare name cannot; the
                // delimiters themselves are dropped.
                const QChar fim = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
                qsizetype j = m_t.indexOf(fim, i + 1);
                if (j < 0)
                    falha(tk.inicio, QStringLiteral("nome de campo sem fechamento"));
                tk.tipo = Token::Tipo::Nome;
                tk.texto = m_t.mid(i + 1, j - i - 1);
                i = j + 1;
            } else if (c == QLatin1Char('(')) {
                tk.tipo = Token::Tipo::AbreP;
                ++i;
            } else if (c == QLatin1Char(')')) {
                tk.tipo = Token::Tipo::FechaP;
                ++i;
            } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
                tk.tipo = Token::Tipo::Op;
                // Two-character operators are taken whole, so "<=" is not read as "<" followed by
                // "=". A blank between the two characters separates them.
                if (i + 1 < n && (m_t[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && m_t[i + 1] == QLatin1Char('>')))) {
                    tk.texto = m_t.mid(i, 2);
                    i += 2;
                } else {
                    tk.texto = QString(c);
                    ++i;
                }
                if (tk.texto == QLatin1String("!") || tk.texto == QLatin1String("=="))
                    falha(tk.inicio, QStringLiteral("operador desconhecido"));
            } else {
                falha(int(i), QStringLiteral("caractere inesperado '%1'").arg(c));
            }
            r.push_back(std::move(tk));
        }
        // The closing Fim token lets the parser look at the current token without a bounds check:
        // it is never stepped over, because each advance follows a match on another type.
        Token fim;
        fim.inicio = int(n);
        r.push_back(fim);
        return r;
    }

    [[noreturn]] void falha(int pos, const QString &motivo) const
    {
        throw Erro(QStringLiteral("Expressão de filtro inválida: \"%1\" (posição %2: %3).")
                       .arg(m_t).arg(pos + 1).arg(motivo));
    }

private:
    // A reference, not a copy: the text must outlive the reader, which still quotes it when the
    // parser reports an error.
    const QString &m_t;
};

using No = ExpressaoFiltro::No;

// One method per precedence level, loosest first: ou calls e, e calls nao, nao calls primario.
// Thus "A=1 OR B=2 AND C=3" groups as A=1 OR (B=2 AND C=3).
class Analisador {
public:
    Analisador(const QString &t) : m_leitor(t), m_tk(m_leitor.tokens()) {}

    std::unique_ptr<No> expressao()
    {
        auto r = ou();
        // ou stops at the first token it cannot use, so leftovers such as the second comparison in
        // "A=1 B=2" or a stray ")" are caught here.
        if (atual().tipo != Token::Tipo::Fim)
            m_leitor.falha(atual().inicio, QStringLiteral("esperado AND, OR ou fim"));
        return r;
    }

private:
    const Token &atual() const { return m_tk[m_pos]; }
    bool palavra(const char *p) const
    {
        // The type test keeps a quoted text 'AND' from acting as a keyword.
        return atual().tipo == Token::Tipo::Nome && atual().texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }

    std::unique_ptr<No> ou()
    {
        auto esq = e();
        while (palavra("OR")) {
            ++m_pos;
            auto no = std::make_unique<No>();
            no->tipo = No::Tipo::Ou;
            no->a = std::move(esq);
            no->b = e();
            // The tree so far becomes the left child of the next OR, so a chain groups from the
            // left.
            esq = std::move(no);
        }
        return esq;
    }

    std::unique_ptr<No> e()
    {
        auto esq = nao();
        while (palavra("AND")) {
            ++m_pos;
            auto no = std::make_unique<No>();
            no->tipo = No::Tipo::E;
            no->a = std::move(esq);
            no->b = nao();
            esq = std::move(no);
        }
        return esq;
    }

    std::unique_ptr<No> nao()
    {
        if (palavra("NOT")) {
            ++m_pos;
            auto no = std::make_unique<No>();
            no->tipo = No::Tipo::Nao;
            // Recursing here accepts repeated NOT. The operand ends before any AND, so "NOT A=1
            // AND B=2" means (NOT A=1) AND B=2.
            no->a = nao();
            return no;
        }
        return primario();
    }

    std::unique_ptr<No> primario()
    {
        if (atual().tipo == Token::Tipo::AbreP) {
            ++m_pos;
            // Parentheses restart at the loosest level and leave no node of their own; the nesting
            // of the tree records them.
            auto r = ou();
            if (atual().tipo != Token::Tipo::FechaP)
                m_leitor.falha(atual().inicio, QStringLiteral("esperado ')'"));
            ++m_pos;
            return r;
        }
        // The field must be on the left and the literal on the right, so "1=A" is refused, as is
        // an empty expression.
        if (atual().tipo != Token::Tipo::Nome || palavra("AND") || palavra("OR") || palavra("NOT"))
            m_leitor.falha(atual().inicio, QStringLiteral("esperado nome de campo"));
        auto no = std::make_unique<No>();
        no->campo = atual().texto;
        ++m_pos;
        if (atual().tipo != Token::Tipo::Op)
            m_leitor.falha(atual().inicio, QStringLiteral("esperado operador de comparação"));
        const QString op = atual().texto;
        if (op == QLatin1String("="))
            no->op = No::Op::Igual;
        else if (op == QLatin1String("<>") || op == QLatin1String("!="))
            no->op = No::Op::Diferente;
        else if (op == QLatin1String("<"))
            no->op = No::Op::Menor;
        else if (op == QLatin1String("<="))
            no->op = No::Op::MenorIgual;
        else if (op == QLatin1String(">"))
            no->op = No::Op::Maior;
        else if (op == QLatin1String(">="))
            no->op = No::Op::MaiorIgual;
        else
            m_leitor.falha(atual().inicio, QStringLiteral("operador desconhecido"));
        ++m_pos;
        if (atual().tipo == Token::Tipo::Texto) {
            no->literal = atual().texto;
        } else if (atual().tipo == Token::Tipo::Numero) {
            no->literal = atual().texto;
            no->numero = true;
        } else {
            m_leitor.falha(atual().inicio, QStringLiteral("esperado texto entre aspas ou número"));
        }
        ++m_pos;
        return no;
    }

    // Declared before m_tk because members are initialised in this order and m_tk is filled by
    // calling m_leitor.
    Leitor m_leitor;
    std::vector<Token> m_tk;
    size_t m_pos = 0;
};

void resolveNo(No &no, const std::function<int(const QString &)> &indice,
               const std::function<QVariant(int, const QString &, bool)> &converte, const QString &texto)
{
    if (no.tipo != No::Tipo::Comparacao) {
        resolveNo(*no.a, indice, converte, texto);
        // Only Nao nodes lack a second child.
        if (no.b)
            resolveNo(*no.b, indice, converte, texto);
        return;
    }
    no.posicao = indice(no.campo);
    if (no.posicao < 0)
        throw Erro(QStringLiteral("Expressão de filtro inválida: \"%1\" (campo '%2' não encontrado).").arg(texto, no.campo));
    no.valor = converte(no.posicao, no.literal, no.numero);
}

// AND and OR stop as soon as the left side decides, so the comparator may not be called for the
// right side.
bool avaliaNo(const No &no, const ExpressaoFiltro::Comparador &compara)
{
    switch (no.tipo) {
    case No::Tipo::E:
        return avaliaNo(*no.a, compara) && avaliaNo(*no.b, compara);
    case No::Tipo::Ou:
        return avaliaNo(*no.a, compara) || avaliaNo(*no.b, compara);
    case No::Tipo::Nao:
        return !avaliaNo(*no.a, compara);
    case No::Tipo::Comparacao:
        break;
    }
    // The sign must describe the field relative to the literal: a negative result satisfies "<".
    // No result makes the comparison false whatever the operator, even "<>", and a NOT around it
    // then gives true.
    std::optional<int> c = compara(no.posicao, no.valor);
    if (!c)
        return false;
    switch (no.op) {
    case No::Op::Igual: return *c == 0;
    case No::Op::Diferente: return *c != 0;
    case No::Op::Menor: return *c < 0;
    case No::Op::MenorIgual: return *c <= 0;
    case No::Op::Maior: return *c > 0;
    case No::Op::MaiorIgual: return *c >= 0;
    }
    return false;
}

} // namespace

ExpressaoFiltro::ExpressaoFiltro(const QString &texto) : m_texto(texto)
{
    // Parses the member copy rather than the argument; the same copy later supplies the text for
    // errors raised by resolve.
    Analisador a(m_texto);
    m_raiz = a.expressao();
}

// Defined here because No is a complete type only in this file, and destroying the tree needs
// that.
ExpressaoFiltro::~ExpressaoFiltro() = default;

void ExpressaoFiltro::resolve(const std::function<int(const QString &)> &indice,
                              const std::function<QVariant(int, const QString &, bool)> &converte)
{
    resolveNo(*m_raiz, indice, converte, m_texto);
}

bool ExpressaoFiltro::avalia(const Comparador &compara) const
{
    return avaliaNo(*m_raiz, compara);
}
