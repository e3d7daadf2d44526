// A descriptor disposed when it goes out of scope, unless released to its new owner.
#pragma once

#include "DescData.h"

namespace AE {

class ScopedDesc {
  public:
    ScopedDesc() = default;
    ScopedDesc(const ScopedDesc&) = delete;
    ScopedDesc& operator=(const ScopedDesc&) = delete;
    ~ScopedDesc() { AEDisposeDesc(&m_desc); }

    AEDesc* ptr() { return &m_desc; }
    AEDesc& get() { return m_desc; }
    AEDesc release() {
        AEDesc desc = m_desc;
        m_desc = nullDescriptor();
        return desc;
    }

  private:
    AEDesc m_desc = nullDescriptor();
};

} // namespace AE
