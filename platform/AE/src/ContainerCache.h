// The framing of the descriptor read or built last, kept so that a walk through a list item by
// item, or the building of a list item by item, reads the list's framing once instead of once
// per item (a 10,000-item selection would otherwise cost 10,000 full reads).
#pragma once

#include "Container.h"

#include <memory>

namespace AE {

// The framing of desc, reused when its data did not change since it was read:
// errAEWrongDataType when desc holds no container, errAECorruptData when its framing is damaged.
OSErr readContainerShared(const AEDesc& desc, std::shared_ptr<const Container>& container);

// The framing of desc for an edit: the one kept, when nobody else holds it, or a fresh read
// (errors as for readContainerShared). The cache forgets it; rememberContainer gives it back.
OSErr takeContainer(const AEDesc& desc, std::shared_ptr<Container>& container);

// Keeps container as the framing of desc's data as it is now.
void rememberContainer(const AEDesc& desc, std::shared_ptr<Container> container);

// Called by everything that changes or disposes of the data behind a handle.
void descriptorDataChanged(Handle dataHandle);

} // namespace AE
