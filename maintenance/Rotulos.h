#pragma once

#include <QStringList>

class QFormLayout;
class QLabel;
class QLayout;
class QWidget;

// Labels as buddies of their inputs: the buddy gives the input its name for
// a screen reader (and any assistive tool) and its Alt shortcut.

// A label for `entrada`.
QLabel *RotuloDe(const QString &texto, QWidget *entrada);
// The label of a form row whose field is a layout (an input with a button or
// a check box beside it) names `entrada`.
void RotuloDaLinha(QFormLayout *form, QLayout *linha, QWidget *entrada);
// The inputs of `janela` (line edits, combo boxes, spin boxes) that no label
// names and that carry no accessible name of their own, by object name or
// class; the parts inside other widgets are left out.
QStringList EntradasSemRotulo(const QWidget *janela);
