/*
 * Loads the plug-ins found in a list of folders into one host, which owns them. The order of the
 * folders, then the sorted order of the bundles within each, decides which of two bundles with the
 * same identifier is kept.
 */
#include "PlugInHost.h"
#include "BundlePaths.h"
#include "PlugInFolders.h"

#include <cstdio>
#include <set>

PlugInHost PlugInHost::loadFrom(const std::vector<std::string>& folders) {
    PlugInHost host;
    std::set<std::string> identifiers;
    for (const std::string& folder : folders) {
        for (const std::string& bundlePath : plugInBundlesIn(folder)) {
            // Checked before loading: registering a second bundle's factories under the same
            // UUIDs would take them from the first.
            std::string identifier = bundleIdentifierAt(bundlePath);
            // Bundles with an empty identifier are not treated as duplicates of each other, so
            // loading is tried for each.
            if (!identifier.empty() && identifiers.contains(identifier)) {
                std::fprintf(stderr, "finder: %s is already loaded; %s is left alone\n",
                             identifier.c_str(), bundlePath.c_str());
                continue;
            }
            auto plugIn = ContextualMenuPlugIn::load(bundlePath);
            if (!plugIn)
                continue;
            // Recorded only after a successful load, so a bundle that fails does not block a later
            // copy with the same identifier.
            identifiers.insert(identifier);
            host.mPlugIns.push_back(std::move(plugIn));
        }
    }
    return host;
}
