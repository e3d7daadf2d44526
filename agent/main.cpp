// The agent application: its controller, made by the main interface file, does everything.
#include "TondraController.h"

#include "Cocoa/NSApplication.h"
#include "Cocoa/NSClassRegistry.h"

int main(int argc, char** argv) {
    NSRegisterClass<TondraController>("TondraController");
    return NSApplicationMain(argc, argv);
}
