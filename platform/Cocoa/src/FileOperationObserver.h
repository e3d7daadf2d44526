// What a copy, move or removal tells the party that asked for it, and how that party steers it
// when something goes wrong.
#pragma once

#include <cstdint>
#include <string>

namespace FileOperations {

// One failed step: the item being worked on, where it was going (copies and moves), and the
// system's error number.
struct Failure {
    std::string path;
    std::string toPath;
    int error = 0;
};

class Observer {
  public:
    virtual ~Observer() = default;
    // Called before the operation works on each item the caller can see (sidecars are not
    // announced; they travel with their item).
    virtual void willProcessPath(const std::string& path) = 0;
    // true: skip the item that failed and go on with the rest; false: abandon the operation.
    virtual bool shouldProceedAfterError(const Failure& failure) = 0;
    // Called as a copy goes on: after each piece of a file's data (at most a few megabytes, with
    // how many bytes it held) and before each item inside a folder (with 0). false stops the
    // operation there: what it made of the item is removed, as when it is abandoned after a
    // failure, and no failure is reported.
    virtual bool shouldContinueAfterCopying(uint64_t bytes) {
        (void)bytes;
        return true;
    }
};

// How far one item got.
enum class Outcome {
    Done,      // the item was handled
    Skipped,   // it failed, and the observer chose to go on without it
    Abandoned, // it failed, and the observer stopped the operation
};

// Reports the failure and turns the observer's answer into Skipped or Abandoned.
inline Outcome ReportFailure(Observer& observer, Failure failure) {
    return observer.shouldProceedAfterError(failure) ? Outcome::Skipped : Outcome::Abandoned;
}

} // namespace FileOperations
