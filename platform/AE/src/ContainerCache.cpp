/*
 * Keeps one framing at a time in a single slot guarded by gLock. Readers get a shared const
 * pointer to it, while takeContainer moves it out so that an edit can change it and hand it back
 * through rememberContainer. The hand-back has to follow the edit's last descriptorDataChanged for
 * that handle, which would otherwise empty the slot again.
 */
#include "ContainerCache.h"

#include <mutex>

namespace AE {

namespace {

struct LastRead {
    Handle handle = nullptr;
    size_t size = 0;
    std::shared_ptr<Container> container;
};

std::mutex gLock;
LastRead gLastRead;

} // namespace

void descriptorDataChanged(Handle dataHandle) {
    std::lock_guard lock(gLock);
    if (gLastRead.handle == dataHandle)
        gLastRead = {};
}

OSErr readContainerShared(const AEDesc& desc, std::shared_ptr<const Container>& container) {
    size_t size = dataOf(desc).size();
    {
        std::lock_guard lock(gLock);
        if (gLastRead.container && gLastRead.handle == desc.dataHandle && gLastRead.size == size) {
            container = gLastRead.container;
            return noErr;
        }
    }
    auto fresh = std::make_shared<Container>();
    if (OSErr status = readContainer(desc, *fresh))
        return status;
    container = fresh;
    rememberContainer(desc, std::move(fresh));
    return noErr;
}

OSErr takeContainer(const AEDesc& desc, std::shared_ptr<Container>& container) {
    size_t size = dataOf(desc).size();
    {
        std::lock_guard lock(gLock);
        // A count of one means that only the slot holds the framing. A reader still walking it
        // would see entries change during an edit, so a shared one stays here and a fresh one is
        // read.
        if (gLastRead.container && gLastRead.handle == desc.dataHandle && gLastRead.size == size &&
            gLastRead.container.use_count() == 1) {
            container = std::move(gLastRead.container);
            gLastRead = {};
            return noErr;
        }
    }
    container = std::make_shared<Container>();
    return readContainer(desc, *container);
}

void rememberContainer(const AEDesc& desc, std::shared_ptr<Container> container) {
    std::lock_guard lock(gLock);
    gLastRead = LastRead{desc.dataHandle, dataOf(desc).size(), std::move(container)};
}

} // namespace AE
