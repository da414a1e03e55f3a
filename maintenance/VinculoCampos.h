#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class Dataset;
class QCheckBox;
class QComboBox;
class EntradaData;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The data-aware inputs of a form: each input is bound to one field of the
// form's table. carrega() shows the current row in the inputs; grava() writes
// the inputs into the row being edited (the edit cycle calls it before
// posting). A bound input carries the field's name in its "campo" property,
// which is how the mode switch tells it from a plain input.
//
// Values: an empty text is no value (null); integers accept digits only;
// decimals are shown and typed with "," ("1234,50"); dates show dd/mm/yyyy and
// an empty mask for no value, and a date that is not one is refused on saving; a combo box stores its item's data, or its text when
// the item has none; a check box stores the two values given.
class VinculoCampos : public QObject {
    Q_OBJECT
public:
    explicit VinculoCampos(Dataset &ds, QObject *parent = nullptr);

    void liga(QLineEdit *e, const QString &campo);
    void liga(QPlainTextEdit *e, const QString &campo);
    void liga(QComboBox *c, const QString &campo);
    void liga(EntradaData *d, const QString &campo);
    void liga(QCheckBox *c, const QString &campo, const QVariant &marcado, const QVariant &desmarcado);
    // An input with a conversion of its own (a masked or formatted text):
    // `mostra` shows the field's value (null for none), `valor` gives the
    // value to store and may raise ErroConversao.
    void liga(QWidget *w, const QString &campo, std::function<void(const QVariant &)> mostra,
              std::function<QVariant()> valor);

    void carrega();
    // Raises Erro (or ErroConversao) when an input holds a value its field cannot take.
    void grava();

    Dataset &dataset() const { return m_ds; }

private:
    struct Ligacao {
        QWidget *w;
        QString campo;
        QVariant marcado, desmarcado;
        std::function<void(const QVariant &)> mostraPropria;
        std::function<QVariant()> valorProprio;
    };
    void registra(QWidget *w, const QString &campo, const QVariant &marcado = {}, const QVariant &desmarcado = {});
    QString texto(const Ligacao &l) const;
    void mostra(const Ligacao &l);
    QVariant valor(const Ligacao &l) const;

    Dataset &m_ds;
    QList<Ligacao> m_ligacoes;
};
