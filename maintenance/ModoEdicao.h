#pragma once

#include <QColor>
#include <QString>

class QObject;
class QWidget;

// Browse and edit mode of a maintenance form. Each routine visits the form's
// widgets once, in the order the form created them, and sets each one by its
// kind, its tag and (for push buttons) its object name:
//
//   kind (Qt widget)                      browse (DesabilitaEdicao)            edit (HabilitaEdicao)
//   data-aware QLineEdit, QComboBox,      disabled, CorBloqueada               enabled, window colour
//     QAbstractSpinBox (dates), memo
//   plain QLineEdit                       disabled, CorBloqueada, cleared      enabled, window colour, cleared
//   plain memo (QPlainTextEdit/QTextEdit) as plain QLineEdit; untouched when its tag is 99
//   plain QComboBox                       disabled, CorBloqueada, no item      enabled, window colour
//   QCheckBox, QToolButton                disabled                             enabled
//   grid (QAbstractItemView) tag 2        disabled, button face                enabled, CorGrade
//   grid tag 55                           enabled, button face                 disabled, CorGrade
//   any other grid                        enabled, CorGrade                    disabled, button face
//   QPushButton named BTNOK/BTNCANCEL     enabled when tag 2                   disabled when tag 2
//   any other QPushButton                 disabled when tag 2                  enabled when tag 2
//
// "Data-aware" means bound to a field (the "campo" property, set by
// VinculoCampos). The "Confirmar" button carries tag 2, so browse mode
// disables it and enables every other button, and edit mode does the reverse.
// Labels, radio buttons, group boxes and the parts inside composite widgets
// (a combo's line edit, a grid's scroll bars) are not touched, nor anything in
// another window (a lookup dialog owned by the form).
void HabilitaEdicao(QWidget *form);
void DesabilitaEdicao(QWidget *form);

// The integer tag of a widget (dynamic property "tag"; 0 when unset).
inline constexpr const char *PropriedadeTag = "tag";
void defineTag(QObject *o, int tag);
int tagDe(const QObject *o);

// The field a data-aware input is bound to (dynamic property "campo").
inline constexpr const char *PropriedadeCampo = "campo";
bool ehVinculado(const QObject *o);

// Colours of the mode switch and of the grids' rows.
inline const QColor CorBloqueada{232, 232, 232};
inline const QColor CorGrade{239, 239, 230};

// Background of an input: every colour group, so a disabled input shows it too.
void defineCorFundo(QWidget *w, const QColor &cor);
QColor corFundo(const QWidget *w);
