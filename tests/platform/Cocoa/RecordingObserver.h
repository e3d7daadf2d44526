// An observer of file operations that records what it is told, answers failures as the test
// says, and can act just before a chosen item is worked on (to make something fail then).
#pragma once

#include "FileOperationObserver.h"

#include <functional>
#include <string>
#include <vector>

class RecordingObserver : public FileOperations::Observer {
  public:
    explicit RecordingObserver(bool proceedAfterErrors = false) : mProceed(proceedAfterErrors) {}

    void willProcessPath(const std::string& path) override {
        announced.push_back(path);
        if (path == mTriggerPath && mAction)
            mAction();
    }
    bool shouldProceedAfterError(const FileOperations::Failure& failure) override {
        failures.push_back(failure);
        return mProceed;
    }

    // Runs `action` when the operation announces `path`.
    void onPath(const std::string& path, std::function<void()> action) {
        mTriggerPath = path;
        mAction = std::move(action);
    }

    std::vector<std::string> announced;
    std::vector<FileOperations::Failure> failures;

  private:
    bool mProceed;
    std::string mTriggerPath;
    std::function<void()> mAction;
};
