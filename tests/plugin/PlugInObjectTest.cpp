/*
 * Drives the built plug-in's objects through their function tables alone, checking how they are
 * made, queried and counted. SetUp finds the single factory registered for the contextual menu
 * type and notes how many instances it already counts; create() works through that factory and
 * liveInstances() counts from that baseline. The tests give back the references they take, so the
 * objects they make are gone by their end.
 */
#include "BuiltPlugIn.h"

#include "HIToolbox/ContextualMenuPlugins.h"

#include <gtest/gtest.h>

namespace {

using Object = IUnknownVTbl**;

class PlugInObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plugIn = loadBuiltPlugIn();
        ASSERT_NE(plugIn, nullptr) << builtPlugInPath();
        // The CFRef owns this array, and the factory ID read from it below is borrowed, so the
        // array has to live as long as the test uses factoryID.
        factories.reset(CFPlugInFindFactoriesForPlugInTypeInPlugIn(kContextualMenuTypeID, plugIn));
        ASSERT_TRUE(factories);
        ASSERT_EQ(CFArrayGetCount(factories.get()), 1);
        factoryID = static_cast<CFUUIDRef>(CFArrayGetValueAtIndex(factories.get(), 0));
        // The count belongs to the factory, not to this fixture, so it is read before a test makes
        // anything and subtracted later.
        baseline = _CFPlugInGetInstanceCountForFactory(factoryID);
    }

    // Makes an object the way the host does: through the registered factory, for a type.
    Object create(CFUUIDRef type) {
        return static_cast<Object>(CFPlugInInstanceCreate(nullptr, factoryID, type));
    }

    // The instances the factory has announced since the test began.
    CFIndex liveInstances() { return _CFPlugInGetInstanceCountForFactory(factoryID) - baseline; }

    // The table has no call that only reads the count, so this takes a reference and gives it
    // back: at count 1, AddRef makes it 2 and Release returns 1. The caller must hold a reference
    // of its own, or this Release would be the last one.
    static ULONG referenceCount(Object object) {
        (*object)->AddRef(object);
        return (*object)->Release(object);
    }

    static HRESULT query(Object object, CFUUIDRef interfaceID, LPVOID* result) {
        return (*object)->QueryInterface(object, CFUUIDGetUUIDBytes(interfaceID), result);
    }

    CFPlugInRef plugIn = nullptr;
    CFRef<CFArrayRef> factories;
    CFUUIDRef factoryID = nullptr;
    CFIndex baseline = 0;
};

} // namespace

TEST_F(PlugInObjectTest, FactoryMakesObjectsAnnouncedToTheFactory) {
    Object first = create(kContextualMenuTypeID);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(referenceCount(first), 1u);
    EXPECT_EQ(liveInstances(), 1);

    // The longer menu table begins with the same entries as IUnknownVTbl, so the one pointer can
    // be read as either.
    auto* table = reinterpret_cast<const ContextualMenuInterfaceStruct*>(*first);
    EXPECT_EQ(table->_reserved, nullptr);
    EXPECT_NE(table->QueryInterface, nullptr);
    EXPECT_NE(table->AddRef, nullptr);
    EXPECT_NE(table->Release, nullptr);
    EXPECT_NE(table->ExamineContext, nullptr);
    EXPECT_NE(table->HandleSelection, nullptr);
    EXPECT_NE(table->PostMenuCleanup, nullptr);

    Object second = create(kContextualMenuTypeID);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(*second, *first) << "all objects share one table";
    EXPECT_EQ(liveInstances(), 2);

    // The first object goes while the second lives, which shows that each has its own count
    // although they share a table.
    EXPECT_EQ((*first)->Release(first), 0u);
    EXPECT_EQ(liveInstances(), 1);
    EXPECT_EQ(referenceCount(second), 1u);
    EXPECT_EQ((*second)->Release(second), 0u);
    EXPECT_EQ(liveInstances(), 0);
}

TEST_F(PlugInObjectTest, FactoryForAnotherTypeGivesNothingAndRegistersNothing) {
    CFRef<CFUUIDRef> fresh(CFUUIDCreate(nullptr));
    // Two of these are real IDs, but of interfaces and not of a plug-in type; the fresh one
    // matches nothing known.
    for (CFUUIDRef type : {kContextualMenuInterfaceID, IUnknownUUID, fresh.get()}) {
        EXPECT_EQ(create(type), nullptr);
        EXPECT_EQ(liveInstances(), 0);
    }

    // Looked up by name and called directly, so that a null type reaches the function without
    // passing through CFPlugInInstanceCreate.
    auto factory = reinterpret_cast<CFPlugInFactoryFunction>(
        CFBundleGetFunctionPointerForName(plugIn, CFSTR("TondraCMFactory")));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory(nullptr, nullptr), nullptr);
    EXPECT_EQ(liveInstances(), 0);
}

TEST_F(PlugInObjectTest, QueryForItsInterfacesGivesTheObjectItself) {
    for (CFUUIDRef interfaceID : {kContextualMenuInterfaceID, IUnknownUUID}) {
        Object object = create(kContextualMenuTypeID);
        ASSERT_NE(object, nullptr);
        LPVOID result = nullptr;
        EXPECT_EQ(query(object, interfaceID, &result), S_OK);
        EXPECT_EQ(result, object);
        // One reference comes from create() and one from the query, so it takes two releases to
        // free the object.
        EXPECT_EQ(referenceCount(object), 2u);

        EXPECT_EQ((*object)->Release(object), 1u);
        EXPECT_EQ((*object)->Release(object), 0u);
        EXPECT_EQ(liveInstances(), 0);
    }
}

TEST_F(PlugInObjectTest, QueryForAnyOtherInterfaceIsRefused) {
    Object object = create(kContextualMenuTypeID);
    ASSERT_NE(object, nullptr);
    CFRef<CFUUIDRef> fresh(CFUUIDCreate(nullptr));
    CFUUIDRef zero =
        CFUUIDGetConstantUUIDWithBytes(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (CFUUIDRef interfaceID : {kContextualMenuTypeID, factoryID, zero, fresh.get()}) {
        // Starts as a non-null pointer, so that finding null afterwards proves the refused query
        // cleared it.
        LPVOID result = object;
        EXPECT_EQ(query(object, interfaceID, &result), E_NOINTERFACE);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(referenceCount(object), 1u);
    }
    EXPECT_EQ((*object)->Release(object), 0u);
}

TEST_F(PlugInObjectTest, LastReleaseFreesAndWithdrawsTheObject) {
    Object object = create(kContextualMenuTypeID);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ((*object)->AddRef(object), 2u);
    EXPECT_EQ((*object)->Release(object), 1u);
    EXPECT_EQ(liveInstances(), 1) << "the object still lives at count 1";

    EXPECT_EQ((*object)->Release(object), 0u);
    EXPECT_EQ(liveInstances(), 0);
}

TEST_F(PlugInObjectTest, PostMenuCleanupChangesNothing) {
    Object object = create(kContextualMenuTypeID);
    ASSERT_NE(object, nullptr);
    LPVOID menu = nullptr;
    // The query adds a second reference, which is why the count is 2 both before and after the
    // cleanup call.
    ASSERT_EQ(query(object, kContextualMenuInterfaceID, &menu), S_OK);
    auto** menuInterface = static_cast<ContextualMenuInterfaceStruct**>(menu);

    (*menuInterface)->PostMenuCleanup(menu);
    EXPECT_EQ(referenceCount(object), 2u);
    EXPECT_EQ(liveInstances(), 1);

    (*menuInterface)->Release(menu);
    EXPECT_EQ((*object)->Release(object), 0u);
    EXPECT_EQ(liveInstances(), 0);
}
