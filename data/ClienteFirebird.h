#pragma once

#include <ibase.h>

// The Firebird client library that Qt's driver has loaded, reached directly
// for what the driver does not offer (cancelling a statement, transactions
// with parameters).
namespace ClienteFirebird {

// A function of the client library itself, never a definition of the program
// (which defines its own start and commit of a transaction for Qt's driver);
// null when the library is not loaded or lacks it.
void *funcao(const char *nome);
template <typename F> F funcao(const char *nome) { return reinterpret_cast<F>(funcao(nome)); }

// One element of isc_start_multiple's vector: a database and its parameters.
struct ElementoTeb {
    isc_db_handle *banco;
    ISC_LONG tamanho;
    const ISC_SCHAR *tpb;
};

} // namespace ClienteFirebird
