#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, the folder dialog, the
// context menus of inputs) in Brazilian Portuguese: installs Qt's pt_BR
// translations from the program's "translations" folder (a Windows
// installation) or from the folder where Qt keeps them. False when they are
// not installed (Qt then speaks English; nothing else changes).
bool CarregaTraducoesQt(QCoreApplication &app);
