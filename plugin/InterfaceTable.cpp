/*
 * The host calls by position, so the entries must keep the struct's field order.
 */
#include "InterfaceTable.h"

const ContextualMenuInterfaceStruct gInterfaceFunctions = {
    nullptr, // reserved
    Tondra_QueryInterface,
    Tondra_AddRef,
    Tondra_Release,
    Tondra_ExamineContext,
    Tondra_HandleSelection,
    Tondra_PostMenuCleanup,
};
