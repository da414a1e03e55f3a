#pragma once

class QWidget;

// Enter and the Down arrow move the focus to the next input in tab order, the
// Up arrow to the previous one, in every line edit, combo box, date/number
// input and check box of the form (memos and grids keep their own keys).
// Call once the form's widgets exist.
void AtivaNavegacaoEntradas(QWidget *form);
