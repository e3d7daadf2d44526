// Object specifiers: records of type 'obj ' that name an object by class, container, key form
// and key data, the way scripting targets are asked about their objects.
#pragma once

#include "AE/AEDataModel.h"

inline constexpr AEKeyword keyAEDesiredClass = 'want';
inline constexpr AEKeyword keyAEKeyForm = 'form';
inline constexpr AEKeyword keyAEKeyData = 'seld';
inline constexpr AEKeyword keyAEContainer = 'from';

inline constexpr DescType formPropertyID = 'prop';
inline constexpr DescType formName = 'name';
inline constexpr DescType formAbsolutePosition = 'indx';
inline constexpr DescType formUniqueID = 'ID  ';
inline constexpr DescType formRelativePosition = 'rele';
inline constexpr DescType formTest = 'test';
inline constexpr DescType formRange = 'rang';

inline constexpr DescType typeProperty = 'prop';
inline constexpr DescType cProperty = 'prop';
inline constexpr DescType cObject = 'cobj';
inline constexpr DescType cFile = 'file';
inline constexpr DescType cWindow = 'cwin';

// Builds the specifier record {want: type(desiredClass), from: container, form:
// enum(keyForm), seld: keyData}. A null container (or none) names the application itself.
// With disposeInputs the container and the key data are disposed, whatever the outcome.
OSErr CreateObjSpecifier(DescType desiredClass, AEDesc* theContainer, DescType keyForm,
                         AEDesc* keyData, Boolean disposeInputs, AEDesc* objSpecifier);
