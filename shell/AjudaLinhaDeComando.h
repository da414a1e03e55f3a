#pragma once

#include <QString>

// The text `tcmpa --help` prints, in Portuguese: the usage line, the
// options and the commands with their own options.
QString AjudaLinhaDeComando();
