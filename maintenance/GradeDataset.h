#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>

class Dataset;
class ModeloDataset;

// The grid of the maintenance forms over one Dataset:
// - shows the columns the form names, in its order, with its titles, each
//   as wide as its content once the first rows arrive (within reason), and
//   coded values by their meaning where the form gives one;
// - keeps the table's cursor on the grid's current row and back;
// - a click on a column title sorts the table (OrdenaGrid): the same title
//   again toggles ascending/descending, another title starts ascending;
//   memo/blob columns and the columns the form marks as computed do nothing;
// - rows coloured by odd/even record number, the selected cell in the
//   selection colour;
// - in-place editing on request, only in the columns not marked read-only;
// - F2 is reported by teclaF2() (the form decides what it means).
class GradeDataset : public QTableView {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
        int largura = 0;            // pixels at least; wider when the content needs it (up to LarguraMaxima)
        bool somenteLeitura = true; // a cell the user cannot type into, even with in-place editing on
        QMap<QString, QString> significados = {}; // a coded value shown by its meaning ("1" -> "Ordenador")
        QString (*formata)(const QString &) = nullptr; // the value as shown (a CPF with its punctuation)
    };

    // The widest a column grows to fit its content; a longer text is cut.
    static constexpr int LarguraMaxima = 420;

    static inline const QColor CorImpar{239, 239, 230};
    static inline const QColor CorPar{247, 247, 239};
    static inline const QColor CorSelecaoPadrao{247, 222, 156};

    explicit GradeDataset(Dataset &ds, QWidget *parent = nullptr);
    ~GradeDataset() override;

    Dataset &dataset() const { return m_ds; }
    ModeloDataset *modelo() const { return m_modelo; }

    // The columns shown; without a call every field is shown under its name.
    void setColunas(const QList<Coluna> &colunas);
    // Fields whose titles do not sort (calculated or looked-up columns).
    void setCamposSemOrdenacao(const QStringList &campos);
    void setCorSelecao(const QColor &cor);
    QColor corSelecao() const { return m_corSelecao; }

    // In-place editing of the cells not marked read-only (forms that edit in
    // the grid); a field the form does not show as a column never takes typing.
    void setEdicaoNaGrade(bool ligada);
    // A value typed or pasted into a cell of `campo` reaches the table only
    // when `aceita` takes it (telling the user why not); a refused value
    // leaves the cell as it was.
    void setConferencia(const QString &campo, std::function<bool(const QString &)> aceita);
    bool edicaoNaGrade() const { return m_edicao; }
    // A cell is being typed into.
    bool editandoCelula() const { return state() == EditingState; }

    // OrdenaGrid for the column of `campo`; false when that column does not sort.
    bool ordenaPor(const QString &campo);
    QString campoOrdem() const { return m_campoOrdem; }
    bool ordemDescendente() const { return m_descendente; }

    // The text a cell shows: its value, by its meaning or formatted where
    // the column says so.
    QString textoExibido(const QModelIndex &indice) const;
    bool exibicaoPropria(int coluna) const;   // a column shown other than its value

    // The background the grid paints for a row (0-based), selected or not.
    QColor corLinha(int linha, bool selecionada) const;

    // Puts the grid on the table's current row (after code moved the cursor).
    void acompanhaCursor();

    // The field shown in a view column (model column), "" when none.
    QString campoDaColuna(int coluna) const;
    int colunaDoCampo(const QString &campo) const;

signals:
    void teclaF2();
    void linhaMudou(int linha);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void currentChanged(const QModelIndex &atual, const QModelIndex &anterior) override;

private:
    QHash<QString, Coluna> m_exibicao;   // by field name in upper case
    void aplicaColunas();
    bool ordenavel(const QString &campo) const;

    Dataset &m_ds;
    ModeloDataset *m_modelo;
    QList<Coluna> m_colunas;
    QStringList m_semOrdenacao;
    QColor m_corSelecao = CorSelecaoPadrao;
    bool m_edicao = false;
    bool m_sincronizando = false;
    bool m_movendo = false;
    bool m_larguraAjustada = false;
    int m_colunaAtual = -1;
    QString m_campoOrdem;
    bool m_descendente = false;
};
