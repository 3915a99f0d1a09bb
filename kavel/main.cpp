#include "console/platform/run_in_terminal.h"
#include "kavel/kavel.h"

int main() { return console::run_in_terminal("kavel", kavel::run); }
