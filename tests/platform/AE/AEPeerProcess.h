// Starts the AEPeer test application and stops it again.
#pragma once

#include <sys/types.h>

class AEPeerProcess {
  public:
    AEPeerProcess();
    ~AEPeerProcess();
    AEPeerProcess(const AEPeerProcess&) = delete;
    AEPeerProcess& operator=(const AEPeerProcess&) = delete;

    // Whether the peer said it is reachable, within a few seconds.
    bool ready() const { return m_ready; }
    pid_t pid() const { return m_pid; }
    // Waits for the peer to end by itself; its exit status, or -1.
    int wait();

  private:
    pid_t m_pid = -1;
    bool m_ready = false;
};
