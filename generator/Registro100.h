#pragma once

// Pending record-100 lines (Cdstemp) and the balance's event list (cdsev).
class TabelaTemp {
};

class ListaEventos {
};
