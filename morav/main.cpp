#include "console/platform/run_in_window.h"
#include "morav/morav.h"

int main() { return console::run_in_window("morav", morav::run); }
