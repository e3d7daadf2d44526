// An Apple Event descriptor that this code made and disposes of when it goes.
#pragma once

#include "AE/AEDataModel.h"

class OwnedDesc {
  public:
    OwnedDesc() { AEInitializeDesc(&m_desc); }
    ~OwnedDesc() { AEDisposeDesc(&m_desc); }
    OwnedDesc(const OwnedDesc&) = delete;
    OwnedDesc& operator=(const OwnedDesc&) = delete;

    AEDesc* get() { return &m_desc; }
    const AEDesc* get() const { return &m_desc; }

  private:
    AEDesc m_desc;
};
