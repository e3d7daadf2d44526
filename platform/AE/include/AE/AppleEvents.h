// Apple events: creating them, their attributes, handlers and sending.
//
// An event addressed to the calling process (typeProcessSerialNumber {0, kCurrentProcess} or
// {0, getpid()}, typeKernelProcessID getpid()) is handed to the installed handler within
// AESend. Events for other processes travel over the user's session bus.
#pragma once

#include "AE/AEDataModel.h"
#include "AE/EventRecord.h"

using AESendMode = SInt32;
using AESendPriority = SInt16;

// Reply modes (the low two bits of a send mode) and the other send-mode flags.
inline constexpr AESendMode kAENoReply = 0x00000001;
inline constexpr AESendMode kAEQueueReply = 0x00000002;
inline constexpr AESendMode kAEWaitReply = 0x00000003;
inline constexpr AESendMode kAEReplyModeMask = 0x00000003;
inline constexpr AESendMode kAENeverInteract = 0x00000010;
inline constexpr AESendMode kAECanInteract = 0x00000020;
inline constexpr AESendMode kAEAlwaysInteract = 0x00000030;
inline constexpr AESendMode kAECanSwitchLayer = 0x00000040;
inline constexpr AESendMode kAEDontReconnect = 0x00000080;
inline constexpr AESendMode kAEWantReceipt = 0x00000200;
inline constexpr AESendMode kAEDontRecord = 0x00001000;
inline constexpr AESendMode kAEDontExecute = 0x00002000;
inline constexpr AESendMode kAEProcessNonReplyEvents = 0x00008000;

inline constexpr AESendPriority kAENormalPriority = 0;
inline constexpr AESendPriority kAEHighPriority = 1;

// Time-outs in ticks (1/60 s).
inline constexpr SInt32 kAEDefaultTimeout = -1;
inline constexpr SInt32 kNoTimeOut = -2;

inline constexpr AEReturnID kAutoGenerateReturnID = -1;
inline constexpr AETransactionID kAnyTransactionID = 0;

inline constexpr AEEventClass kCoreEventClass = 'aevt';
inline constexpr AEEventID kAEAnswer = 'ansr';
inline constexpr AEEventID kAEOpenApplication = 'oapp';
inline constexpr AEEventID kAEOpenDocuments = 'odoc';
inline constexpr AEEventID kAEQuitApplication = 'quit';
inline constexpr AEEventClass kAECoreSuite = 'core';
inline constexpr AEEventID kAEGetData = 'getd';
inline constexpr AEEventID kAESetData = 'setd';

using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* event, AppleEvent* reply,
                                        SRefCon handlerRefcon);
using AEIdleProcPtr = Boolean (*)(EventRecord* event, SInt32* sleepTime, RgnHandle* mouseRgn);
using AEFilterProcPtr = Boolean (*)(EventRecord* event, SInt32 returnID,
                                    AETransactionID transactionID, const AEAddressDesc* sender);
using AEEventHandlerUPP = AEEventHandlerProcPtr;
using AEIdleUPP = AEIdleProcPtr;
using AEFilterUPP = AEFilterProcPtr;

// A new event with the attributes 'evcl', 'evid', 'addr' (a copy of target, when given),
// 'rtid' (a fresh number for kAutoGenerateReturnID) and 'tran'.
OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc* target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent* result);

OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                        DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEGetAttributeDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                         AEDesc* result);
OSErr AEPutAttributePtr(AppleEvent* event, AEKeyword keyword, DescType typeCode,
                        const void* dataPtr, Size dataSize);
OSErr AEPutAttributeDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc);

// Handlers, keyed by event class and ID; typeWildCard in either matches any. Application
// handlers are consulted before system handlers. Installing a pair again replaces it.
OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                            SRefCon handlerRefcon, Boolean isSysHandler);
// Removes the pair's handler when it is `handler` (or any handler, when null).
OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler);
OSErr AEGetEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP* handler,
                        SRefCon* handlerRefcon, Boolean isSysHandler);

// Not in the Apple Event Manager: noErr when an event addressed to `target` would reach a
// process now, found as AESend finds it (the caller itself included), else the status AESend
// would give it (procNotFound when no such process runs). Nothing is sent, and the answer may
// change the next moment, as processes start and quit.
OSErr AEFindTarget(const AEAddressDesc* target);

// Sends an event. The reply starts as the null descriptor; with kAEWaitReply it becomes an
// 'aevt'/'ansr' event holding the handler's '----', and 'errn' when the handler failed. An
// event that no handler takes returns errAEEventNotHandled (and answers it in 'errn').
// With kAEQueueReply the reply goes to the 'aevt'/'ansr' handler instead.
OSErr AESend(const AppleEvent* event, AppleEvent* reply, AESendMode sendMode,
             AESendPriority sendPriority, SInt32 timeOutInTicks, AEIdleUPP idleProc,
             AEFilterUPP filterProc);
