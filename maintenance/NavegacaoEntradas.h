#pragma once

class QWidget;

// Enter and the Down arrow move the focus to the next input in tab order, the
// Up arrow to the previous one, in every line edit, combo box, date/number
// input and check box of the form (memos and grids keep their own keys).
// The move is the window's, as Tab between widgets: a date input does not
// take it as a move between its parts. Call once the form's widgets exist;
// it also turns on Enter on buttons (below).
void AtivaNavegacaoEntradas(QWidget *form);

// Enter (or the keypad's Enter) on a focused push or tool button presses it,
// as Space does, in every window of the program. Installed once on the
// application; later calls do nothing. It also makes the focus visible on
// combo, check and radio boxes (MarcaFocoVisivel).
void AtivaEnterNosBotoes();

// Some styles draw no focus mark on a combo, check or radio box (or only
// after Tab was pressed): the one who walks a form with Enter cannot see
// where he is. The application's style gets a frame in the highlight colour
// around the focused one. Once; later calls do nothing.
void MarcaFocoVisivel();
