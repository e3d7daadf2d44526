// The framing of the descriptor read last, kept so that a walk through a list item by item
// reads the list's framing once instead of once per item (a 10,000-item selection would
// otherwise cost 10,000 full reads).
#pragma once

#include "Container.h"

#include <memory>

namespace AE {

// The framing of desc, reused when its data did not change since it was read:
// errAEWrongDataType when desc holds no container, errAECorruptData when its framing is damaged.
OSErr readContainerShared(const AEDesc& desc, std::shared_ptr<const Container>& container);

// Called by everything that changes or disposes of the data behind a handle.
void descriptorDataChanged(Handle dataHandle);

} // namespace AE
