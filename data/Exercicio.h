#pragma once

class TDM;

// The exercise year of the accounting database: MEXER of CADCLI, four
// digits. Raises ErroConversao naming the stored value when it is not a
// year, and opens the accounting connection when it is closed.
int LeExercicio(TDM &dm);
