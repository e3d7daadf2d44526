/*
 * Registers and removes the get-data and set-data handlers as a pair, passing both the front
 * window as their reference constant.
 */
#include "ScriptingHandlers.h"

void installScriptingHandlers(const FrontWindow* window) {
    // The const is dropped only to fit SRefCon; handleSetData casts it back.
    SRefCon refcon = const_cast<FrontWindow*>(window);
    AEInstallEventHandler(kAECoreSuite, kAEGetData, handleGetData, refcon, false);
    AEInstallEventHandler(kAECoreSuite, kAESetData, handleSetData, refcon, false);
}

void removeScriptingHandlers() {
    AERemoveEventHandler(kAECoreSuite, kAEGetData, handleGetData, false);
    AERemoveEventHandler(kAECoreSuite, kAESetData, handleSetData, false);
}
