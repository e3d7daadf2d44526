/*
 * Turns a nested object specifier into a FinderObject by recursion: resolve goes down to the null
 * container, which is the application, then applies one step per level on the way back.
 * resolveProperty handles steps by property ID, and resolveElement handles items by name and
 * window 1. The output counts just when the status is noErr, since a failure may leave it partly
 * written.
 */
#include "FinderObject.h"
#include "FinderItemSpecifier.h"

#include "RecordValue.h"

#include "AE/AECppSupport.h"
#include "AE/AEObjects.h"
#include "AE/AppleEvents.h"
#include "CarbonCore/MacErrors.h"

#include <optional>

namespace {

inline constexpr DescType pInsertionLocation = 'pins';
inline constexpr DescType pWindowTarget = 'fvtg';
inline constexpr DescType pComment = 'comt';

OSErr resolveProperty(DescType property, const FinderObject& container, const FrontWindow& window,
                      FinderObject* object) {
    using Kind = FinderObject::Kind;
    if (property == pInsertionLocation && container.kind == Kind::Application) {
        *object = {Kind::InsertionLocation, window.folder};
        return noErr;
    }
    if (property == pWindowTarget && container.kind == Kind::FrontWindow) {
        *object = {Kind::Item, window.folder};
        return noErr;
    }
    // Both kinds carry an item's path, so the insertion location can be asked for its comment as
    // well.
    bool isItem = container.kind == Kind::Item || container.kind == Kind::InsertionLocation;
    if (property == pComment && isItem) {
        *object = {Kind::Comment, container.path};
        return noErr;
    }
    return errAENoSuchObject;
}

OSErr resolveElement(const AEDesc& specifier, DescType form, const FinderObject& container,
                     const FrontWindow& window, FinderObject* object) {
    // Items and windows are found in the application alone. A file named inside a folder's
    // specifier is refused, because the name has to be a full path.
    if (container.kind != FinderObject::Kind::Application)
        return errAENoSuchObject;
    if (form == formName) {
        object->kind = FinderObject::Kind::Item;
        return resolveFinderItemSpecifier(specifier, &object->path);
    }
    std::optional<DescType> desiredClass =
        recordValue<DescType>(specifier, keyAEDesiredClass, typeType);
    std::optional<SInt32> index = recordValue<SInt32>(specifier, keyAEKeyData, typeSInt32);
    // An empty optional equals no value, so a missing class or index ends in the error below.
    if (form == formAbsolutePosition && desiredClass == cWindow && index == 1) {
        *object = {FinderObject::Kind::FrontWindow, window.folder};
        return noErr;
    }
    return errAENoSuchObject;
}

// Deeper than anything this Finder has; a peer's specifier nested further is refused rather
// than followed down the stack.
inline constexpr int kMaximumDepth = 8;

OSErr resolve(const AEDesc& specifier, const FrontWindow& window, int depth, FinderObject* object) {
    // The null container is tested before the depth, so eight nested specifiers pass (depths 0 to
    // 7, with null at 8) and a ninth is refused.
    if (specifier.descriptorType == typeNull) {
        *object = {};
        return noErr;
    }
    if (specifier.descriptorType != typeObjectSpecifier || depth == kMaximumDepth)
        return errAENoSuchObject;
    std::optional<DescType> form = recordValue<DescType>(specifier, keyAEKeyForm, typeEnumerated);
    ScopedAEDesc containerSpecifier;
    if (!form || AEGetKeyDesc(&specifier, keyAEContainer, typeWildCard, containerSpecifier.get()))
        return errAENoSuchObject;
    FinderObject container;
    // For the comment of window 1's target, 'comt' is at depth 0, 'fvtg' at 1, the window at 2 and
    // null at 3. On the way back these give Application, FrontWindow, Item with the window's
    // folder, and Comment with that same path.
    OSErr status = resolve(*containerSpecifier, window, depth + 1, &container);
    if (status)
        return status;
    if (*form != formPropertyID)
        return resolveElement(specifier, *form, container, window, object);
    std::optional<DescType> property = recordValue<DescType>(specifier, keyAEKeyData, typeType);
    if (!property)
        return errAENoSuchObject;
    return resolveProperty(*property, container, window, object);
}

} // namespace

OSErr resolveFinderObject(const AEDesc& specifier, const FrontWindow& window,
                          FinderObject* object) {
    return resolve(specifier, window, 0, object);
}

OSErr resolveDirectObject(const AppleEvent* event, const FrontWindow& window,
                          FinderObject* object) {
    ScopedAEDesc direct;
    if (OSErr status = AEGetParamDesc(event, keyDirectObject, typeWildCard, direct.get()))
        return status;
    return resolveFinderObject(*direct, window, object);
}
