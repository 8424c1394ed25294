#include "core/menu/export_menu.h"

EXPORTMENU::~EXPORTMENU() = default;
