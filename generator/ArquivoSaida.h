#pragma once

// The period file being written (Windows-1252, CR LF).
class ArquivoSaida {
};
