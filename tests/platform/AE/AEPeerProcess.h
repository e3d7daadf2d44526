// Starts the AEPeer test application and stops it again.
#pragma once

#include <string>
#include <sys/types.h>

class AEPeerProcess {
  public:
    // The peer as built, with the identity of its bundle in the build tree.
    AEPeerProcess();
    // A private copy of the peer whose bundle has this identifier and signature, so that
    // tests running side by side never address each other's peers.
    AEPeerProcess(const std::string& bundleIdentifier, const std::string& signature);
    ~AEPeerProcess();
    AEPeerProcess(const AEPeerProcess&) = delete;
    AEPeerProcess& operator=(const AEPeerProcess&) = delete;

    // Whether the peer said it is reachable, within a few seconds.
    bool ready() const { return mReady; }
    pid_t pid() const { return mPid; }
    // Waits for the peer to end by itself; its exit status, or -1.
    int wait();

  private:
    void start(const std::string& executable);

    std::string mPrivateBundle;
    pid_t mPid = -1;
    bool mReady = false;
};
