#include "InterfaceTable.h"

// Nothing outlives a call, so there is nothing to clean up once the menu has closed.
void Tondra_PostMenuCleanup(void*) {}
