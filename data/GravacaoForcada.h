#pragma once

#include <optional>

class ConexaoBanco;

// Whether the database of an open connection writes its pages through to
// the disk at every commit ("forced writes"), as the attachment's database
// information tells (isc_info_forced_writes). With it off, a commit the
// engine has confirmed may still sit in the system's cache: a power cut can
// then lose it. Empty when the engine does not answer.
std::optional<bool> GravacaoForcada(const ConexaoBanco &conexao);
