// While a plug-in examines a click, what it prints on standard output (its diagnostics, which
// the Finder sends to the system log and never shows) goes to standard error, so that the
// host's own standard output holds the menu alone.
#pragma once

class PlugInDiagnostics {
  public:
    PlugInDiagnostics();
    ~PlugInDiagnostics();
    PlugInDiagnostics(const PlugInDiagnostics&) = delete;
    PlugInDiagnostics& operator=(const PlugInDiagnostics&) = delete;

  private:
    int mSavedOutput;
};
