// The scoped owner of a descriptor: one disposal for each descriptor made, whatever hands it
// on. A second disposal or none at all shows under the sanitizers the tests build with.
#include "AE/AECppSupport.h"

#include "CarbonCore/MacErrors.h"

#include <gtest/gtest.h>

namespace {

SInt32 valueOf(const AEDesc& desc) {
    SInt32 value = 0;
    EXPECT_EQ(AEGetDescData(&desc, &value, sizeof value), noErr);
    return value;
}

void makeInteger(SInt32 value, AEDesc* desc) {
    ASSERT_EQ(AECreateDesc(typeSInt32, &value, sizeof value, desc), noErr);
}

} // namespace

TEST(ScopedAEDescTest, StartsNullAndHandsItsDescriptorOnOnce) {
    ScopedAEDesc owner;
    EXPECT_EQ(owner->descriptorType, typeNull);
    EXPECT_EQ(owner->dataHandle, nullptr);
    makeInteger(7, owner.get());

    AEDesc released = owner.release();
    EXPECT_EQ(owner->descriptorType, typeNull);
    EXPECT_EQ(valueOf(released), 7);
    ScopedAEDesc adopted(released);
    EXPECT_EQ(valueOf(*adopted), 7);
}

TEST(ScopedAEDescTest, MovesAndResetsDisposeOfWhatWasHeld) {
    ScopedAEDesc first;
    makeInteger(1, first.get());
    ScopedAEDesc second(std::move(first));
    EXPECT_EQ(first->descriptorType, typeNull);
    EXPECT_EQ(valueOf(*second), 1);

    ScopedAEDesc third;
    makeInteger(3, third.get());
    third = std::move(second);
    EXPECT_EQ(valueOf(*third), 1);

    AEDesc replacement = {typeNull, nullptr};
    makeInteger(4, &replacement);
    third.reset(replacement);
    EXPECT_EQ(valueOf(*third), 4);
    third.reset();
    EXPECT_EQ(third->descriptorType, typeNull);
}
