// The component model's base interface, as plug-ins and hosts exchange it.
#pragma once

#include "CoreFoundation/CFPlugIn.h"

using HRESULT = SInt32;
using ULONG = UInt32;
using LPVOID = void*;
using REFIID = CFUUIDBytes;

inline constexpr HRESULT S_OK = 0;
// The constant is above the largest SInt32, so the cast makes it negative; callers can therefore
// tell failure from S_OK by the sign alone.
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80000004);

#define IUnknownUUID                                                                               \
    CFUUIDGetConstantUUIDWithBytes(nullptr, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,  \
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)

// The order of these fields is the binary contract between host and plug-in and must not change.
// The last one has no semicolon because the user of the macro writes it.
#define IUNKNOWN_C_GUTS                                                                            \
    void* _reserved;                                                                               \
    HRESULT (*QueryInterface)(void* thisPointer, REFIID iid, LPVOID* ppv);                         \
    ULONG (*AddRef)(void* thisPointer);                                                            \
    ULONG (*Release)(void* thisPointer)

struct IUnknownVTbl {
    IUNKNOWN_C_GUTS;
};
