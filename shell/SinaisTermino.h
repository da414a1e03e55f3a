#pragma once

#include "platform/PedidosTermino.h"

// The desktop and the headless commands stop cleanly on the platform's
// termination requests (see PedidosTermino).
using SinaisTermino = PedidosTermino;
