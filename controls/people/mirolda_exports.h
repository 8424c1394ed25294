#pragma once
// The tenant module's exports live with the other modules' in core; this name
// stays for the files that still include it here.

#include "core/tenants/mirolda_exports.h"
